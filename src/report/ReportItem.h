#pragma once
// One printable of a band: a rectangle in report units (1/96 inch, the screen pixels in which
// grid columns are measured), a font, an alignment, and how it paints itself for the current
// record. Labels, field texts, system data, pictures and lines derive from it.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace report {

class Report;

// What an item may read while it paints: the report, the record being printed (-1 outside the
// detail band), the page number, the time the printing started, how report units map onto the
// device, and whether the record opens its page.
struct PaintContext {
  const Report* report = nullptr;
  int row = -1;
  int pageNumber = 0;
  QString printedAt;     // date and time of printing, as the system data shows it
  double scale = 1.0;    // device pixels per report unit
  double bandWidth = 0;  // printable width in report units
  // The detail being printed is the first on its page (a table continued from the page before
  // may print its column titles again).
  bool atPageTop = false;
};

class ReportItem {
public:
  explicit ReportItem(QString name);
  virtual ~ReportItem();
  ReportItem(const ReportItem&) = delete;
  ReportItem& operator=(const ReportItem&) = delete;

  const QString& name() const { return name_; }

  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }
  double right() const { return left_ + width_; }
  void setLeft(double left) { left_ = left; }
  void setTop(double top) { top_ = top; }
  void setWidth(double width) { width_ = width; }
  void setHeight(double height) { height_ = height; }
  void setGeometry(double left, double top, double width, double height);

  // Horizontal alignment of the content inside the item. With alignToBand the item itself
  // moves to the band's left edge, right edge or centre (e.g. a title on the right).
  Qt::Alignment alignment() const { return alignment_; }
  void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
  bool alignToBand() const { return alignToBand_; }
  void setAlignToBand(bool on) { alignToBand_ = on; }

  const QFont& font() const { return font_; }
  QFont& font() { return font_; }
  void setFont(const QFont& font) { font_ = font; }
  const QColor& color() const { return color_; }
  void setColor(const QColor& color) { color_ = color; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  // Where the item prints in a band of the given width (alignToBand applied), in report units.
  QRectF placedRect(double bandWidth) const;

  // Before each printing: look up what the item needs (a field's position, for instance).
  virtual void prepare(const Report& report);
  // The height the item needs for the current record, from its top (stretching items grow).
  virtual double neededHeight(QPainter& painter, const PaintContext& context) const;
  // Paints the item in a band whose top is `bandTop` (report units from the page's top).
  virtual void paint(QPainter& painter, const PaintContext& context, double bandTop) const = 0;
  // The text the item prints for the current record (empty for pictures and lines).
  virtual QString text(const PaintContext& context) const;

protected:
  // The item's rectangle on the device; a positive `height` replaces the designed one.
  QRectF deviceRect(const PaintContext& context, double bandTop, double height = -1) const;
  // Paints a text inside the item's rectangle, clipped to it. Wrapped text starts at the top.
  void paintText(QPainter& painter, const PaintContext& context, double bandTop,
                 const QString& text, bool wordWrap = false, double height = -1) const;

private:
  QString name_;
  double left_ = 0, top_ = 0, width_ = 64, height_ = 17;
  Qt::Alignment alignment_ = Qt::AlignLeft;
  bool alignToBand_ = false;
  QFont font_;
  QColor color_ = Qt::black;
  bool enabled_ = true;
};

}  // namespace report
