#pragma once
// Shared look of the library's windows: colours and fonts that the host's windows use too.

#include <QColor>
#include <QFont>

namespace ui::style {

inline const QColor navy{0, 0, 128};
inline const QColor white{255, 255, 255};
inline const QColor lightGrey{212, 208, 200};  // even rows of the catalogue grids
inline const QColor steelBlue{58, 110, 165};   // highlighted column headers
// The legend colours of the catalogue's windows: a row in error (a log entry still failing, a
// job the database stopped, a line only sent) and a row adjusted (an entry resolved afterwards,
// a changed line, a found text).
inline const QColor errorRow{255, 174, 174};
inline const QColor adjustedRow{255, 255, 147};

QFont windowFont();  // the host's 8 pt sans serif
QFont buttonFont();  // bold, for toolbar captions

// Toolbar sizes. The host's buttons are 65 wide; their height leaves room for a 20-pixel glyph
// above an 8 pt caption.
constexpr int buttonWidth = 65;
constexpr int buttonHeight = 42;
constexpr int topSpacer = 5;
constexpr int bevelHeight = 3;
constexpr int toolBarHeight = buttonHeight + 4;
constexpr int panelToolBarHeight = topSpacer + toolBarHeight + bevelHeight;

}  // namespace ui::style
