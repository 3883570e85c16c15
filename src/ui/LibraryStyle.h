#pragma once
// The style the library's windows are drawn with when the library creates the application: the
// platform's own style, with scroll bars and grid header sections drawn in solid colours.
//
// Fusion draws a scroll bar's track and thumb, and the light line along a header section, in
// semi-transparent colours. Qt's raster engine hands every long semi-transparent line to its
// worker threads, and on a small machine waking them costs more than the drawing: a third of
// painting the console went there. The same shapes in solid colours (the semi-transparent ones
// mixed with what lies under them) are drawn directly. The scroll bars' arrow buttons are small
// and still come from the platform style.
//
// Item views ask for a row's background once for every cell they paint. Fusion works out its
// outline colours (conversions to and from HSV) on every such call before handing the row to the
// common style, which fills it with the selection or the alternate colour; over Fusion the
// library fills it the same way directly.

#include <QProxyStyle>

class QStyleOptionHeader;
class QStyleOptionSlider;
class QStyleOptionViewItem;

namespace ui {

class LibraryStyle : public QProxyStyle {
  Q_OBJECT
public:
  // `baseKey` names the platform style to build on (QStyleFactory's key).
  explicit LibraryStyle(const QString& baseKey);

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;

private:
  void drawScrollBar(const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget) const;
  void drawItemRow(const QStyleOptionViewItem& row, QPainter* painter, const QWidget* widget) const;
  static void drawHeaderSection(const QStyleOptionHeader& header, QPainter* painter);

  bool solid_;  // the base style is Fusion
};

}  // namespace ui
