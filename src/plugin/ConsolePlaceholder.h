#pragma once
// STAND-IN for the Integration Console window until the console layer exists: an empty window
// with the console's caption, opened maximised. Ex_F_ConsoleIntegracao creates it through
// createConsole() (Library.cpp), the one place the real console replaces it.

#include "forms/SingleForm5.h"

namespace plugin {

class TF_ConsoleIntegracaoPlaceholder : public forms::TF_Single_Form5 {
  Q_OBJECT
public:
  explicit TF_ConsoleIntegracaoPlaceholder(QWidget* parent = nullptr);
};

// The console most recently created by Ex_F_ConsoleIntegracao.
extern TF_ConsoleIntegracaoPlaceholder* F_ConsoleIntegracao;

}  // namespace plugin
