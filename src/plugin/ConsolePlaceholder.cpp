/*
 * Builds a resizable 900 by 560 window, opened maximised and filled by one framed, blank label.
 */
#include "plugin/ConsolePlaceholder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace plugin {

// Null at start; the constructor does not set it.
TF_ConsoleIntegracaoPlaceholder* F_ConsoleIntegracao = nullptr;

TF_ConsoleIntegracaoPlaceholder::TF_ConsoleIntegracaoPlaceholder(QWidget* parent)
    : forms::TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_ConsoleIntegracao"));
  setWindowTitle(QStringLiteral("Console de Integração"));
  setBorder(ui::BorderStyle::Sizeable, true, true);
  setClientSize(900, 560);
  setOpensMaximized(true);
  // The form is the label's parent, so Qt deletes the label with it.
  auto* empty = new QLabel(this);
  empty->setObjectName(QStringLiteral("grd_Recurso"));
  empty->setFrameShape(QFrame::StyledPanel);
  empty->setAutoFillBackground(true);
  clientLayout()->addWidget(empty, 1);
}

}  // namespace plugin
