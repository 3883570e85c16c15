#pragma once
// TF_Relatorio_Default5: the standard A4 report layout of the framework's printed reports. A page
// header (QRBand2) with the current company's logo on the left and the report's title on the
// right over a rule, and a page footer (QRBand4) under a rule with the system's name, the date and
// time of printing and the page number. Portrait, 10 mm margins, printed even when empty; the
// preview is captioned "Visualização".
//
// The logo is read from the database once per report object, when the report first prints
// (CarregaLogotipo); a company without a logo, or a failing read, leaves it empty.

#include "report/Report.h"

namespace report {
class ReportImage;
class ReportLabel;
class ReportShape;
class ReportSysData;
}  // namespace report

namespace forms {

class TF_Relatorio_Default5 : public report::Report {
public:
  TF_Relatorio_Default5();
  ~TF_Relatorio_Default5() override;

  report::ReportBand* QRBand2 = nullptr;        // page header
  report::ReportImage* QRImage1 = nullptr;      // company logo
  report::ReportLabel* QRLabel1 = nullptr;      // report title
  report::ReportShape* QRShape2 = nullptr;      // rule under the header
  report::ReportBand* QRBand4 = nullptr;        // page footer
  report::ReportShape* ShapeRodape = nullptr;   // rule above the footer
  report::ReportLabel* QRLabel4 = nullptr;      // " KOVRA - Sistemas Corporativos"
  report::ReportLabel* QRLabel5 = nullptr;      // "Emissão:"
  report::ReportSysData* QRSysData1 = nullptr;  // date and time of printing
  report::ReportLabel* QRLabel6 = nullptr;      // "Página:"
  report::ReportSysData* QRSysData2 = nullptr;  // page number

protected:
  virtual void QuickRepBeforePrint();
  virtual void QRBand2BeforePrint();
  void CarregaLogotipo();
};

}  // namespace forms
