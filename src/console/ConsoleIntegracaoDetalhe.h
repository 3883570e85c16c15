#pragma once
// TF_ConsoleIntegracaoDetalhe: the resource editor, the modal window in which the user creates or
// changes one integration resource. Its controls are bound to the console's DS_MainTable, so the
// user edits the console's current row in place; saving is the record editor's (the console's
// MainTableBeforePost validates the row and schedules its job).
//
// What it adds to the record editor: the layout of the resource's fields, the choice of the API
// with the search dialog (button or F3), the lookup of the API's name when the code is left, and
// the restriction of the fields for a user who does not administer the resource's API.

#include "forms/DetailGrid5.h"

class QLabel;
class QObject;
class QEvent;

namespace ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBText;
class SpeedButton;
}  // namespace ui

namespace console {

class TF_ConsoleIntegracao;

class TF_ConsoleIntegracaoDetalhe : public forms::TF_DetailGrid5 {
  Q_OBJECT
public:
  // The editor of `console`'s current row, bound to its DS_MainTable.
  explicit TF_ConsoleIntegracaoDetalhe(TF_ConsoleIntegracao& console, QWidget* parent = nullptr);
  ~TF_ConsoleIntegracaoDetalhe() override;

  TF_ConsoleIntegracao& console() const { return console_; }

  // --- Components, in tab order ----------------------------------------------------------------
  ui::DBText* DBText1 = nullptr;
  ui::DBEdit* DBE_API = nullptr;
  ui::SpeedButton* b_api = nullptr;
  ui::DBText* DBT_API = nullptr;
  ui::DBEdit* DBE_Recurso = nullptr;
  ui::DBComboBox* DBC_Consumo = nullptr;
  ui::DBComboBox* DBC_Metodo = nullptr;
  ui::DBEdit* DBE_StoredProcedure = nullptr;
  ui::DBEdit* DBE_Frequencia = nullptr;
  ui::DBEdit* DBE_Ponteiro = nullptr;
  ui::DBCheckBox* cb_resolve = nullptr;
  ui::DBCheckBox* cbCargaInicial = nullptr;
  ui::DBCheckBox* cxGravarLogSubItem = nullptr;

  // The user administers at least one API; set each time the window is shown.
  bool UsuarioAdm = false;

protected:
  void FormShow() override;
  virtual void DBE_APIKeyDown(int key, bool& handled);
  virtual void b_apiClick();
  virtual void DBE_APIExit(QWidget* sender);

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildLayout();

  TF_ConsoleIntegracao& console_;
};

// The editor the console has open (created for each operation and freed afterwards).
extern TF_ConsoleIntegracaoDetalhe* F_ConsoleIntegracaoDetalhe;

}  // namespace console
