#pragma once
// Data the report itself supplies: the date and time the printing started, or the page number.

#include "report/ReportItem.h"

namespace report {

class ReportSysData : public ReportItem {
public:
  enum class Kind { DateTime, PageNumber };

  ReportSysData(QString name, Kind kind);

  Kind kind() const { return kind_; }
  // A fixed text printed before the value (empty by default).
  void setPrefix(const QString& prefix) { prefix_ = prefix; }

  void paint(QPainter& painter, const PaintContext& context, double bandTop) const override;
  QString text(const PaintContext& context) const override;

private:
  Kind kind_;
  QString prefix_;
};

}  // namespace report
