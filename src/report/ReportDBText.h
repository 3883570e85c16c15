#pragma once
// The value of one field of the report's dataset for the record being printed. A stretching
// field text wraps its words and makes its band as tall as the text needs (a memo).

#include "report/ReportItem.h"

#include <string>

namespace report {

class ReportDBText : public ReportItem {
public:
  ReportDBText(QString name, std::string fieldName);

  const std::string& fieldName() const { return fieldName_; }
  void setFieldName(std::string fieldName) { fieldName_ = std::move(fieldName); }
  bool stretch() const { return stretch_; }
  void setStretch(bool on) { stretch_ = on; }

  void prepare(const Report& report) override;
  double neededHeight(QPainter& painter, const PaintContext& context) const override;
  void paint(QPainter& painter, const PaintContext& context, double bandTop) const override;
  QString text(const PaintContext& context) const override;

private:
  std::string fieldName_;
  bool stretch_ = false;
  int fieldIndex_ = -1;  // in the report's dataset, found by prepare()
};

}  // namespace report
