/*
 * Decodes picture bytes and draws the result into the item's device rectangle.
 */
#include "report/ReportImage.h"

#include <QPainter>

namespace report {

ReportImage::ReportImage(QString name) : ReportItem(std::move(name)) {}

bool ReportImage::loadFromData(const std::string& bytes) {
  QImage image;
  // Decoding goes to a local image, and a failure also discards the picture held before.
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()))) {
    picture_ = QImage();
    return false;
  }
  picture_ = image;
  return true;
}

void ReportImage::paint(QPainter& painter, const PaintContext& context, double bandTop) const {
  if (picture_.isNull()) return;
  QRectF target = deviceRect(context, bandTop);
  // A 200 by 100 picture in a 50 by 50 rectangle becomes 50 by 25, kept at the top left.
  if (!stretch_) {
    QSizeF size = picture_.size();
    size.scale(target.size(), Qt::KeepAspectRatio);
    target.setSize(size);
  }
  painter.drawImage(target, picture_);
}

}  // namespace report
