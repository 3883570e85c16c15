#pragma once
// The browse window of a plant table: the table's rows in a grid under the framework's toolbar.
// Novo (Ins) and Altera (Alt+Enter) open the table's record editor on the current row, a double
// click or Ctrl+Enter opens it to consult, Exclui (Ctrl+Del) deletes the row after the question,
// Localiza (Ctrl+L) finds a row with the table's search dialog, and Filtro, Imprime, the title
// click and the criteria memory come from the framework.

#include "PlantTables.h"

#include "forms/EntryGrid5.h"

#include <functional>

namespace ui {
class DbGrid;
}

namespace hostwin {

class HostRecordEditor;

class HostBrowse : public forms::TF_EntryGrid5 {
  Q_OBJECT
public:
  explicit HostBrowse(const PlantTable& table, QWidget* parent = nullptr);
  ~HostBrowse() override;

  const PlantTable& table() const { return table_; }
  ui::DbGrid* grd_Principal = nullptr;

  // Opens the record editor of the current row with saving switched off.
  void consultaRegistro();

  // Called with each record editor once it is created and before it is shown (tests and the
  // window tour drive the editor through it).
  std::function<void(HostRecordEditor&)> onEditorCreated;

protected:
  void B_NovoClick() override;
  void B_AlteraClick() override;
  void B_ExcluiClick() override;
  void B_LocalizaClick() override;

private:
  void withEditor(const std::function<void(HostRecordEditor&)>& operation);
  // Reads the rows again (joined columns follow a saved row) and makes `key` current.
  void reopenAt(const db::Variant& key);
  db::Variant currentKey();

  const PlantTable& table_;
};

}  // namespace hostwin
