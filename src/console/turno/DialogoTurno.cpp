#include "console/turno/DialogoTurno.h"

#include "console/common/Prompts.h"

#include "ui/Dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace console {
namespace {

QDate paraQDate(db::DateTime d) {
  const db::CivilTime t = d.toCivil();
  return QDate(t.year, t.month, t.day);
}

db::DateTime deQDate(const QDate& d) {
  return db::DateTime::fromDate(d.year(), d.month(), d.day());
}

// "15/05/2024 2": the scripted answer of a test.
std::optional<PeriodoTurno> lerRoteiro(const QString& texto, const std::array<int, 3>& inicios) {
  const auto m =
      QRegularExpression(QStringLiteral("^(\\d{2}/\\d{2}/\\d{4}) ([0-3])$")).match(texto.trimmed());
  const auto dia = m.hasMatch() ? db::DateTime::parse(m.captured(1).toStdString()) : std::nullopt;
  if (!dia) return std::nullopt;
  return PeriodoTurno(*dia, m.captured(2).toInt(), inicios);
}

}  // namespace

DialogoTurno::DialogoTurno(QWidget* parent, const std::array<int, 3>& inicios, db::DateTime agora)
    : QDialog(parent), inicios_(inicios) {
  setObjectName(QStringLiteral("DialogoTurno"));
  setWindowTitle(QString::fromUtf8(kTitulo));
  const PeriodoTurno atual = turnoDe(agora, inicios);
  edData = new QDateEdit(paraQDate(atual.dia()), this);
  edData->setObjectName(QStringLiteral("edData"));
  edData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  edData->setCalendarPopup(true);
  cbTurno = new QComboBox(this);
  cbTurno->setObjectName(QStringLiteral("cbTurno"));
  for (int turno = PeriodoTurno::kDiaInteiro; turno <= 3; ++turno)
    cbTurno->addItem(QString::fromStdString(PeriodoTurno::nomeDaEscolha(turno, inicios)));
  cbTurno->setCurrentIndex(atual.turno());
  auto* campos = new QFormLayout;
  campos->addRow(QStringLiteral("Data:"), edData);
  campos->addRow(QStringLiteral("Turno:"), cbTurno);
  auto* botoes = new QDialogButtonBox(this);
  btOk = botoes->addButton(QStringLiteral("Visualizar"), QDialogButtonBox::AcceptRole);
  btCancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  btOk->setObjectName(QStringLiteral("btOk"));
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  btOk->setDefault(true);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  auto* coluna = new QVBoxLayout(this);
  coluna->addLayout(campos);
  coluna->addWidget(botoes);
}

PeriodoTurno DialogoTurno::escolhido() const {
  return PeriodoTurno(deQDate(edData->date()), cbTurno->currentIndex(), inicios_);
}

PeriodoTurno DialogoTurno::turnoDe(db::DateTime agora, const std::array<int, 3>& inicios) {
  // The night shift of the day before runs into this morning.
  for (const double dia : {agora.date().days(), agora.date().days() - 1})
    for (int turno = 1; turno <= 3; ++turno) {
      PeriodoTurno p(db::DateTime(dia), turno, inicios);
      if (p.inicio() <= agora && agora < p.fim()) return p;
    }
  return PeriodoTurno(agora, 1, inicios);  // not reached: the shifts cover every minute
}

std::optional<PeriodoTurno> DialogoTurno::perguntar(QWidget* parent,
                                                    const std::array<int, 3>& inicios,
                                                    db::DateTime agora) {
  const QString titulo = QString::fromUtf8(kTitulo);
  while (const std::optional<std::optional<QString>> roteiro = Prompts::scriptedAnswer(titulo)) {
    if (!*roteiro) return std::nullopt;
    if (auto p = lerRoteiro(**roteiro, inicios)) return p;
    ui::Dialogs::warning(QStringLiteral("Informe a data (dd/mm/aaaa) e o turno."));
  }
  DialogoTurno dialogo(parent, inicios, agora);
  if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
  return dialogo.escolhido();
}

}  // namespace console
