#pragma once
// A picture of a band (a company logo), drawn into the item's rectangle: stretched to fill it,
// or scaled to fit it keeping its proportions. An empty picture prints nothing.

#include "report/ReportItem.h"

#include <QImage>

namespace report {

class ReportImage : public ReportItem {
public:
  explicit ReportImage(QString name);

  const QImage& picture() const { return picture_; }
  void setPicture(const QImage& picture) { picture_ = picture; }
  // Loads a picture from the bytes of an image file (BMP, PNG, JPEG); false when they are not
  // a picture, leaving the item empty.
  bool loadFromData(const std::string& bytes);
  bool stretch() const { return stretch_; }
  void setStretch(bool on) { stretch_ = on; }

  // Free for the report's own use (the listing marks a loaded logo with 1).
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  void paint(QPainter& painter, const PaintContext& context, double bandTop) const override;

private:
  QImage picture_;
  bool stretch_ = true;
  int tag_ = 0;
};

}  // namespace report
