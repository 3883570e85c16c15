#pragma once
// A fixed text of a band (a caption, a column title), optionally on a background colour.

#include "report/ReportItem.h"

namespace report {

class ReportLabel : public ReportItem {
public:
  ReportLabel(QString name, QString caption);

  const QString& caption() const { return caption_; }
  void setCaption(const QString& caption) { caption_ = caption; }
  // A transparent label shows the band's colour behind its text.
  bool transparent() const { return transparent_; }
  void setTransparent(bool on) { transparent_ = on; }
  void setBackground(const QColor& color) { background_ = color; }

  void paint(QPainter& painter, const PaintContext& context, double bandTop) const override;
  QString text(const PaintContext& context) const override;

private:
  QString caption_;
  bool transparent_ = true;
  QColor background_ = Qt::white;
};

}  // namespace report
