#pragma once
// TF_Global_Form5: the visual root of the simple windows, an empty white window with the toolbar
// strip across its top. Descendants put their buttons on ToolBar1 (through Panel_ToolBar) and
// their content into clientLayout().

#include "ui/Form.h"

class QFrame;
class QVBoxLayout;

namespace ui {
class ToolBarStrip;
}

namespace forms {

class TF_Global_Form5 : public ui::Form {
  Q_OBJECT
public:
  explicit TF_Global_Form5(QWidget* parent = nullptr);

  ui::ToolBarStrip* Panel_ToolBar = nullptr;
  QFrame* Panel_TopToolBar = nullptr;
  QWidget* ToolBar1 = nullptr;
  QFrame* Bevel_Panel = nullptr;

protected:
  // The area under the toolbar strip.
  QVBoxLayout* clientLayout() const { return clientLayout_; }

private:
  QVBoxLayout* clientLayout_ = nullptr;
};

}  // namespace forms
