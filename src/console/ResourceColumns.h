#pragma once
// The one table of the console's resource columns: every column of the resource list in the
// order of its SELECT, with how the list's statement selects it, whether and how the console
// writes it back, and where the grid shows it. The resource list's SELECT list, the INSERT and
// UPDATE statements, the columns whose changes go into the resource's history and the grid's
// columns are all derived from it, so a new column is added in one place.

#include <string>
#include <vector>

namespace console {

struct ResourceColumn {
  // How the console's UPDATE writes a column it writes.
  enum class Update {
    Always,       // "C = :C"
    WhenChanged,  // kept as the database holds it unless the person changed it (DECODE)
    Never,        // written by INSERT only (the integration runs own it afterwards)
  };
  // Where the grid shows a column.
  enum class Grid { None, Shown, Highlighted, Hidden };

  const char* field;   // its name in the list (the SELECT's column or alias)
  const char* select;  // its expression in the SELECT; "\n" continues it on the next line
  bool newLine;        // the expression starts a new line of the SELECT list
  int insertOrder;     // its place in INSERT's list of columns (from 1); 0: not written
  Update update;       // for a written column
  Grid grid;
  int gridOrder;        // its place among the grid's visible columns (from 1)
  const char* caption;  // the grid's caption
  int width;            // the grid's width, in the host's pixels (8-point font)
};

class ResourceColumns {
public:
  static const std::vector<ResourceColumn>& all();
  // The key, written on insert and the row's identity in every statement.
  static constexpr const char* kKey = "ID_INTEGRACAO_RECURSO";

  // "SELECT ..." up to the last column, one text a line.
  static std::vector<std::string> selectList();
  // The written columns in INSERT's order.
  static std::vector<const ResourceColumn*> inserted();
  // The columns UPDATE writes, in INSERT's order.
  static std::vector<const ResourceColumn*> updated();
  // The columns whose change is written into the resource's history: what UPDATE writes but the
  // key.
  static std::vector<std::string> audited();
  // The grid's visible columns in their order, then the hidden ones.
  static std::vector<const ResourceColumn*> gridColumns();
};

}  // namespace console
