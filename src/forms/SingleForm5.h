#pragma once
// TF_Single_Form5: a window without a main dataset that offers a close button (B_Sair), Esc
// (Sair1 of PopupMenu3, which clicks B_Sair) and Enter-key navigation between fields. The log
// viewer and the accounting inconsistency window derive from it.

#include "forms/GlobalForm5.h"

class QAction;

namespace ui {
class PopupMenu;
class SpeedButton;
}  // namespace ui

namespace forms {

class TF_Single_Form5 : public TF_Global_Form5 {
  Q_OBJECT
public:
  explicit TF_Single_Form5(QWidget* parent = nullptr);

  ui::SpeedButton* B_Sair = nullptr;
  ui::PopupMenu* PopupMenu3 = nullptr;
  QAction* Sair1 = nullptr;

protected:
  void FormCreate() override;
  void FormShow() override;
  void FormDestroy() override;
  void FormKeyPress(QKeyEvent* event, bool& swallow) override;
  virtual void B_SairClick();
  virtual void Sair1Click();
};

}  // namespace forms
