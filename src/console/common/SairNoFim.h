#pragma once
// The console's windows keep "Sair" as the last button of their toolbar; a window (or an
// extension of one) that adds buttons after the base's moves it back to the end.

class QWidget;

namespace console {

// `toolBar`: the window's ToolBar1; `sair`: its B_Sair.
void sairNoFim(QWidget* toolBar, QWidget* sair);

}  // namespace console
