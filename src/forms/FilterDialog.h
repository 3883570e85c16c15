#pragma once
// What a browse window needs of the filter builder ("Filtro"): a criteria table to fill before
// and read after, and Filtro, which runs the dialog and, when the user confirms criteria the
// database accepts, rewrites and reopens the main query. The filter builder registers a factory;
// the browse window creates one dialog per use, owned by itself, and frees it afterwards.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace db {
class Query;
}
namespace ui {
class Form;
}

namespace forms {

class FilterCriteria;

class FilterDialog {
public:
  virtual ~FilterDialog() = default;

  virtual FilterCriteria& Q_Criterio() = 0;
  // The titles the browse window's grid shows for its fields (field name, title), given before
  // Filtro so the person picks fields by the names they read; fields without one show their name.
  // Taken by value, so a dialog that keeps them moves them in; the default keeps nothing.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  virtual void setFieldTitles(std::vector<std::pair<std::string, std::string>> /*titles*/) {}
  virtual void Filtro(db::Query& MTable) = 0;
  // True when the last Filtro rewrote and reopened the main query.
  virtual bool OK() const = 0;
  // The dialog's window, freed by the browse window after use.
  virtual ui::Form* form() = 0;

  // Creates a dialog owned by `owner`. Without a factory the browse window's Filter button
  // tells the user that filtering is not available.
  using Factory = std::function<FilterDialog*(QWidget* owner)>;
  static void setFactory(Factory factory);
  static const Factory& factory();
};

}  // namespace forms
