#pragma once
// A band of a report: a strip across the page of a given height (report units) holding
// printables. The report prints its page header and column header at the top of every page, one
// detail band per record, and its page footer at the bottom of every page.

#include "report/ReportItem.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace report {

enum class BandKind { PageHeader, ColumnHeader, Detail, PageFooter };

class ReportBand {
public:
  ReportBand(QString name, BandKind kind, double height);
  ~ReportBand();
  ReportBand(const ReportBand&) = delete;
  ReportBand& operator=(const ReportBand&) = delete;

  const QString& name() const { return name_; }
  BandKind kind() const { return kind_; }
  double height() const { return height_; }
  void setHeight(double height) { height_ = height; }
  // An invalid colour leaves the page white behind the band.
  const QColor& color() const { return color_; }
  void setColor(const QColor& color) { color_ = color; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  // Adds a printable; the band owns it.
  template <class T>
  T* add(std::unique_ptr<T> item) {
    T* raw = item.get();
    items_.push_back(std::move(item));
    return raw;
  }
  // Removes and destroys a printable of this band.
  void remove(ReportItem* item);
  const std::vector<std::unique_ptr<ReportItem>>& items() const { return items_; }
  ReportItem* item(const QString& name) const;  // nullptr when none
  // The right edge of the right-most enabled printable, 0 for an empty band.
  double rightMost() const;

  // Runs before the band prints on each page or record (loading a picture, say).
  std::function<void()> beforePrint;

  // The height the band takes for the current record: its own, or more when a stretching
  // printable needs it.
  double neededHeight(QPainter& painter, const PaintContext& context) const;
  void paint(QPainter& painter, const PaintContext& context, double top, double height) const;

private:
  QString name_;
  BandKind kind_;
  double height_;
  QColor color_;
  bool enabled_ = true;
  std::vector<std::unique_ptr<ReportItem>> items_;
};

}  // namespace report
