#include "console/pausa/DialogoPausa.h"

#include "console/common/Prompts.h"
#include "console/common/Recusa.h"
#include "console/pausa/PausaRecurso.h"

#include "ui/Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace console {

DialogoPausa::DialogoPausa(QWidget* parent, Pausar pausar)
    : QDialog(parent), pausar_(std::move(pausar)) {
  setObjectName(QStringLiteral("DialogoPausa"));
  setWindowTitle(QString::fromUtf8(kTitulo));
  edMotivo = new QLineEdit(this);
  edMotivo->setObjectName(QStringLiteral("edMotivo"));
  edMotivo->setMinimumWidth(320);
  edFim = new QLineEdit(this);
  edFim->setObjectName(QStringLiteral("edFim"));
  edFim->setPlaceholderText(QStringLiteral("dd/mm/aaaa hh:mm"));
  edFim->setToolTip(QStringLiteral("Vazio: a pausa vale até o recurso ser retomado"));
  auto* campos = new QFormLayout;
  campos->addRow(QStringLiteral("Motivo da pausa:"), edMotivo);
  campos->addRow(QStringLiteral("Retomar em (opcional):"), edFim);
  auto* botoes = new QDialogButtonBox(this);
  btOk = botoes->addButton(QStringLiteral("Pausar"), QDialogButtonBox::AcceptRole);
  btCancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  btOk->setDefault(true);
  // OK is ours: the dialog closes only once the pause is made.
  connect(btOk, &QPushButton::clicked, this, [this] { confirmar(); });
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  auto* coluna = new QVBoxLayout(this);
  coluna->addLayout(campos);
  coluna->addWidget(botoes);
}

void DialogoPausa::confirmar() {
  try {
    pausar_(edMotivo->text().toStdString(), PausaRecurso::fimDigitado(edFim->text().toStdString()));
  } catch (const Recusa& r) {
    ui::Dialogs::warning(QString::fromStdString(r.what()));
    (edMotivo->text().trimmed().isEmpty() ? edMotivo : edFim)->setFocus(Qt::OtherFocusReason);
    return;
  }
  accept();
}

bool DialogoPausa::perguntar(QWidget* parent, const Pausar& pausar) {
  const QString titulo = QString::fromUtf8(kTitulo);
  while (const std::optional<std::optional<QString>> roteiro = Prompts::scriptedAnswer(titulo)) {
    if (!*roteiro) return false;
    try {
      pausar((*roteiro)->toStdString(), std::nullopt);
      return true;
    } catch (const Recusa& r) {
      ui::Dialogs::warning(QString::fromStdString(r.what()));
    }
  }
  DialogoPausa dialogo(parent, pausar);
  return dialogo.exec() == QDialog::Accepted;
}

}  // namespace console
