#pragma once
// The toolbar glyphs, drawn in code (no image files): one picture per action, with a greyed
// second state for disabled buttons (QIcon derives it).

#include <QIcon>

namespace ui {

enum class Glyph {
  None,
  New,
  Edit,
  Delete,
  Find,
  Search,
  Filter,
  Print,
  Exit,
  Save,
  Ok,
  Cancel,
  Execute,
  Details,
  Job,
  Load,
  Table,
  Add,
  Copy
};

QIcon glyphIcon(Glyph glyph);

}  // namespace ui
