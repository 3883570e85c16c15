#pragma once
// The record editor of a slaughter lot with its carcass weighings: the lot's fields above, the
// weighings of the lot in a grid below with the current weighing's fields under it (in the grid,
// Ins adds a weighing, Enter goes to its fields, Ctrl+Del removes it). The lot and its weighings
// are saved together in the editor's one transaction; closing with unsaved weighings asks the
// editor's save question.

#include "HostRecordEditor.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"

#include <map>

namespace ui {
class DBEdit;
class DbGrid;
}  // namespace ui

namespace hostwin {

class LoteEditor : public HostRecordEditor {
  Q_OBJECT
public:
  LoteEditor(db::DataSource* source, QWidget* parent = nullptr);
  ~LoteEditor() override;

  db::Query Q_Pesagens{"Data_Base"};
  db::UpdateSql UPD_Pesagens;
  db::DataSource DS_Pesagens{&Q_Pesagens};
  ui::DbGrid* grd_Pesagens = nullptr;
  // The current weighing's fields, by field name (CARCACA1, PESO1, CARCACA2, PESO2, TARA,
  // NOME_TERMINAL).
  ui::DBEdit* weighingEdit(const QString& field) const;

protected:
  void FormCreate() override;
  void FormShow() override;
  void FormClose(ui::CloseAction& action) override;

  virtual void Adiciona1Click();
  virtual void Modifica1Click();
  virtual void Exclui1Click();

private:
  void openWeighings();
  int64_t nextWeighingId();
  std::map<QString, ui::DBEdit*> weighingEdits_;
};

}  // namespace hostwin
