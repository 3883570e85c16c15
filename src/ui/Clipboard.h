#pragma once
// The system clipboard, as text.

#include <QString>

namespace ui {

class Clipboard {
public:
  static void setText(const QString& text);
  static QString text();
};

}  // namespace ui
