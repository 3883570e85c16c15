// The library's style: scroll bars and header sections drawn in solid colours where the
// platform style would use semi-transparent ones, in the same places, with the arrows and the
// captions still drawn; item view rows drawn as the platform style draws them.

#include "ui/LibraryStyle.h"
#include "ui/support/UiTest.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Gives each test its own style, constructed with the name fusion. QWidget::setStyle does not take
// ownership, so style_ has to outlive the widgets that use it; it does, because they are locals of
// the test bodies and the fixture is destroyed later.
class LibraryStyleTest : public ::testing::Test {
protected:
  void SetUp() override {
    uitest::ensureApp();
    style_ = std::make_unique<ui::LibraryStyle>(QStringLiteral("fusion"));
  }

  // Every pixel of `rect` in `picture` is opaque.
  static bool opaque(const QImage& picture, const QRect& rect) {
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence the <=
    // in both loops. An empty rectangle runs no iteration and counts as opaque.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (picture.pixelColor(x, y).alpha() != 255) return false;
    return true;
  }

  // The number of distinct colours serves as evidence of drawing: a flat fill gives one, and text
  // or an arrow on it adds more.
  static std::set<QRgb> coloursIn(const QImage& picture, const QRect& rect) {
    std::set<QRgb> colours;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) colours.insert(picture.pixel(x, y));
    return colours;
  }

  std::unique_ptr<ui::LibraryStyle> style_;
};

TEST_F(LibraryStyleTest, TheLibrarysApplicationDrawsWithIt) {
  EXPECT_NE(qobject_cast<ui::LibraryStyle*>(QApplication::style()), nullptr);
}

TEST_F(LibraryStyleTest, AScrollBarIsSolidWithTheThumbWhereItIsHitAndItsArrowsDrawn) {
  for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
    QScrollBar bar(orientation);
    bar.setStyle(style_.get());
    bar.resize(orientation == Qt::Vertical ? QSize(16, 300) : QSize(300, 16));
    // Half way through the range the thumb sits in the middle of the bar, which leaves track
    // visible between it and each arrow. By Qt's usual proportion its length is 20 / (100 + 20), a
    // sixth of the groove.
    bar.setRange(0, 100);
    bar.setPageStep(20);
    bar.setValue(50);
    QImage picture(bar.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent, a pixel that nothing paints keeps alpha 0 and makes opaque()
    // fail.
    picture.fill(Qt::transparent);
    bar.render(&picture);

    // initFrom copies the widget's general state but none of the slider's fields, so these repeat
    // the values set on the bar above. If the two sets drift apart, the rectangles asked of the
    // style no longer match the picture.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = orientation;
    option.minimum = 0;
    option.maximum = 100;
    option.pageStep = 20;
    option.sliderPosition = option.sliderValue = 50;
    const QRect thumb =
        style_->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    const QRect arrow =
        style_->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, &bar);
    ASSERT_FALSE(thumb.isEmpty());
    EXPECT_TRUE(opaque(picture, picture.rect())) << orientation;
    // The thumb's face where the style hits it, and the track beside it.
    EXPECT_EQ(picture.pixel(thumb.center()), bar.palette().button().color().rgb()) << orientation;
    // Samples the track 4 pixels past the first arrow along the bar's length, well short of the
    // thumb in the middle, and on the thumb's centre line across it.
    const QPoint track = orientation == Qt::Vertical
                             ? QPoint(thumb.center().x(), arrow.bottom() + 4)
                             : QPoint(arrow.right() + 4, thumb.center().y());
    // darker(106) divides the colour's HSV value by 1.06, so a face of value 239 gives a track of
    // about 225. QColor::rgb() carries alpha 255, so equality also demands an opaque pixel.
    EXPECT_EQ(picture.pixel(track), bar.palette().button().color().darker(106).rgb())
        << orientation;
    // Two pixels are cut from each side so that the button's border does not count as an arrow. A
    // solid face alone would give a single colour.
    EXPECT_GE(coloursIn(picture, arrow.adjusted(2, 2, -2, -2)).size(), 3u) << "no arrow drawn";
  }
}

TEST_F(LibraryStyleTest, HeaderSectionsAreSolidAndSeparatedWithTheirCaptions) {
  QStandardItemModel model(1, 3);
  model.setHorizontalHeaderLabels(
      {QStringLiteral("API"), QStringLiteral("Recurso"), QStringLiteral("Método")});
  QHeaderView header(Qt::Horizontal);
  header.setStyle(style_.get());
  header.setModel(&model);
  header.resize(400, 24);
  // Sections exist only once the model is set, so the widths come after it. Three of 120 fill 360
  // of the 400 pixels; the checks below look only at the first, columns 0 to 119.
  for (int i = 0; i < 3; ++i) header.resizeSection(i, 120);
  QImage picture(header.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  header.render(&picture);

  const QRect first(0, 0, 120, header.height());
  EXPECT_TRUE(opaque(picture, first));
  // Column 60 is the middle of the section and row 4 is near its top; this pixel stands for the
  // face in the comparison with column 119, the section's last.
  const QColor face = picture.pixelColor(60, 4);
  // The separator at the section's right edge is darker than its face; the caption is drawn.
  EXPECT_LT(picture.pixelColor(119, 10).lightness(), face.lightness());
  // The inset leaves columns 2 to 117 and rows 4 to 19, so neither the separator nor the top and
  // bottom edges can pass for a caption.
  EXPECT_GE(coloursIn(picture, first.adjusted(2, 4, -2, -4)).size(), 4u) << "no caption drawn";
}

// The rows' backgrounds (the selection across a row, the alternate colour) as Fusion draws them,
// active, inactive and disabled, each colour group with colours of its own.
TEST_F(LibraryStyleTest, ItemViewRowsLookAsThePlatformStyleDrawsThem) {
  // The factory hands over a new style that the caller owns, and returns null for a name it does
  // not know.
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
  ASSERT_NE(fusion, nullptr);
  QStandardItemModel model(6, 3);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c)
      model.setItem(r, c, new QStandardItem(QStringLiteral("linha %1 coluna %2").arg(r).arg(c)));
  QPalette palette;
  const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
  // Each group gets its own shades: Highlight has red 30, 90 and 150, AlternateBase has green 240,
  // 210 and 180. A row drawn from the wrong group therefore changes the picture.
  for (int g = 0; g < 3; ++g) {
    palette.setColor(groups[g], QPalette::Highlight, QColor(30 + 60 * g, 90, 200));
    palette.setColor(groups[g], QPalette::AlternateBase, QColor(250, 240 - 30 * g, 220));
  }
  struct Case {
    const char* name;
    bool active, enabled, allColumnsShowFocus;
    QAbstractItemView::SelectionBehavior behaviour;
  };
  const Case cases[] = {{"rows selected", true, true, true, QAbstractItemView::SelectRows},
                        {"a cell selected", true, true, false, QAbstractItemView::SelectItems},
                        {"inactive", false, true, true, QAbstractItemView::SelectRows},
                        {"disabled", false, false, true, QAbstractItemView::SelectRows}};
  for (const Case& c : cases) {
    // Builds a fresh view for each style with everything else equal, so a difference between the
    // two pictures can come only from the style.
    auto picture = [&](QStyle* style) {
      QTreeView view;
      view.setStyle(style);
      view.setPalette(palette);
      view.setModel(&model);
      view.setHeaderHidden(true);
      view.setRootIsDecorated(false);
      view.setAlternatingRowColors(true);
      view.setSelectionBehavior(c.behaviour);
      view.setAllColumnsShowFocus(c.allColumnsShowFocus);
      view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      view.resize(420, 160);
      view.setCurrentIndex(model.index(2, 1));
      // Replaces whatever setCurrentIndex selected with a known selection. NoUpdate is 0, so for
      // single cells the flags stay plain ClearAndSelect.
      view.selectionModel()->select(
          model.index(2, 1),
          QItemSelectionModel::ClearAndSelect |
              (c.behaviour == QAbstractItemView::SelectRows ? QItemSelectionModel::Rows
                                                            : QItemSelectionModel::NoUpdate));
      view.setEnabled(c.enabled);
      // The inactive and disabled cases are rendered without being shown, so their window is never
      // the active one.
      if (c.active) uitest::showActive(&view);
      QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      view.viewport()->render(&image);
      return image;
    };
    const QImage ours = picture(style_.get());
    const QImage platform = picture(fusion.get());
    EXPECT_EQ(ours, platform) << c.name;
    // Two blank pictures would also be equal; base, alternate colour, highlight and text make at
    // least four colours.
    EXPECT_GE(coloursIn(ours, ours.rect()).size(), 4u) << c.name << ": rows not drawn";
  }
}

}  // namespace
