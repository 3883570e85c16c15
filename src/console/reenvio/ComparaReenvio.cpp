#include "console/reenvio/ComparaReenvio.h"

#include "console/common/SairNoFim.h"

#include "db/ScopeExit.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "ui/Style.h"
#include "ui/ToolBarStrip.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace console {
namespace {

QPlainTextEdit* painel(QWidget* parent, QHBoxLayout* lado, const QString& nome,
                       const QString& titulo) {
  auto* coluna = new QVBoxLayout();
  auto* rotulo = new QLabel(titulo, parent);
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(nome);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  rotulo->setBuddy(memo);
  coluna->addWidget(rotulo);
  coluna->addWidget(memo, 1);
  lado->addLayout(coluna, 1);
  return memo;
}

// One line per row; `marcas` gets the row's background where it has one.
void escrever(QPlainTextEdit* memo, const QStringList& linhas, const std::vector<QColor>& cores) {
  memo->setPlainText(linhas.join(QLatin1Char('\n')));
  QList<QTextEdit::ExtraSelection> marcas;
  for (int linha = 0; linha < int(cores.size()); ++linha) {
    if (!cores[size_t(linha)].isValid()) continue;
    QTextEdit::ExtraSelection marca;
    marca.cursor = QTextCursor(memo->document()->findBlockByNumber(linha));
    marca.format.setBackground(cores[size_t(linha)]);
    marca.format.setProperty(QTextFormat::FullWidthSelection, true);
    marcas.append(marca);
  }
  memo->setExtraSelections(marcas);
}

}  // namespace

QColor TF_ConsoleIntegracaoComparaReenvio::corAlterada() { return ui::style::adjustedRow; }
QColor TF_ConsoleIntegracaoComparaReenvio::corRemovida() { return ui::style::errorRow; }
QColor TF_ConsoleIntegracaoComparaReenvio::corInserida() { return QColor(174, 234, 174); }
QColor TF_ConsoleIntegracaoComparaReenvio::corAusente() { return QColor(225, 225, 225); }

TF_ConsoleIntegracaoComparaReenvio::TF_ConsoleIntegracaoComparaReenvio(DocumentosReenvio documentos,
                                                                       QWidget* parent)
    : forms::TF_Single_Form5(parent), documentos_(std::move(documentos)) {
  setObjectName(QStringLiteral("F_ConsoleIntegracaoComparaReenvio"));
  setWindowTitle(QStringLiteral("Documento Enviado x Reenvio - Log ") +
                 QString::number(documentos_.id));
  setBorder(ui::BorderStyle::Sizeable, true, true);
  setClientSize(1000, 560);

  B_ProximaDiferenca = Panel_ToolBar->addButton(
      QStringLiteral("B_ProximaDiferenca"), QStringLiteral("&Próxima Diferença"), ui::Glyph::Find,
      QStringLiteral("Vai para a próxima linha diferente"));
  B_ProximaDiferenca->fitCaption();
  Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"), 8);
  sairNoFim(ToolBar1, B_Sair);

  lblDiferencas = new QLabel(this);
  lblDiferencas->setObjectName(QStringLiteral("lblDiferencas"));
  lblDiferencas->setContentsMargins(8, 4, 8, 4);
  QFont negrito = lblDiferencas->font();
  negrito.setBold(true);
  lblDiferencas->setFont(negrito);
  clientLayout()->addWidget(lblDiferencas);

  auto* lados = new QHBoxLayout();
  lados->setContentsMargins(8, 0, 8, 8);
  const QString recurso = QString::fromStdString(documentos_.nomeRecurso);
  memoEnviado =
      painel(this, lados, QStringLiteral("memoEnviado"),
             QStringLiteral("&Enviado (Arquivo do log - ") + recurso + QStringLiteral(")"));
  memoReenvio = painel(this, lados, QStringLiteral("memoReenvio"),
                       QStringLiteral("&Reenvio (montado agora com os dados atuais)"));
  clientLayout()->addLayout(lados, 1);

  // Both sides scroll together: their rows stand face to face.
  for (auto [de, para] :
       {std::pair{memoEnviado, memoReenvio}, std::pair{memoReenvio, memoEnviado}}) {
    connect(de->verticalScrollBar(), &QScrollBar::valueChanged, para->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(de->horizontalScrollBar(), &QScrollBar::valueChanged, para->horizontalScrollBar(),
            &QScrollBar::setValue);
  }
  connect(B_ProximaDiferenca, &QAbstractButton::clicked, this,
          ui::guarded([this] { B_ProximaDiferencaClick(); }));
  preencher();
}

void TF_ConsoleIntegracaoComparaReenvio::mostrar(DocumentosReenvio documentos, QWidget* parent) {
  auto* janela = ui::createForm<TF_ConsoleIntegracaoComparaReenvio>(std::move(documentos), parent);
  db::ScopeExit liberar([janela] { janela->free(); });
  janela->showModal();
}

void TF_ConsoleIntegracaoComparaReenvio::preencher() {
  using T = LinhaComparada::Tipo;
  QStringList esquerda, direita;
  std::vector<QColor> coresEsquerda, coresDireita;
  for (const LinhaComparada& l : documentos_.linhas) {
    esquerda << (l.esquerda >= 0 ? QString::fromStdString(documentos_.enviado[size_t(l.esquerda)])
                                 : QString());
    direita << (l.direita >= 0 ? QString::fromStdString(documentos_.reenvio[size_t(l.direita)])
                               : QString());
    switch (l.tipo) {
      case T::Igual:
        coresEsquerda.emplace_back();
        coresDireita.emplace_back();
        break;
      case T::Alterada:
        coresEsquerda.push_back(corAlterada());
        coresDireita.push_back(corAlterada());
        break;
      case T::Removida:
        coresEsquerda.push_back(corRemovida());
        coresDireita.push_back(corAusente());
        break;
      case T::Inserida:
        coresEsquerda.push_back(corAusente());
        coresDireita.push_back(corInserida());
        break;
    }
  }
  escrever(memoEnviado, esquerda, coresEsquerda);
  escrever(memoReenvio, direita, coresDireita);
  lblDiferencas->setText(QString::fromStdString(documentos_.resumo()));
  B_ProximaDiferenca->setEnabled(documentos_.diferencas() > 0);
}

void TF_ConsoleIntegracaoComparaReenvio::FormShow() {
  forms::TF_Single_Form5::FormShow();
  mostrarDiferenca(0);
}

void TF_ConsoleIntegracaoComparaReenvio::B_ProximaDiferencaClick() {
  mostrarDiferenca(memoEnviado->textCursor().blockNumber() + 1);
}

void TF_ConsoleIntegracaoComparaReenvio::mostrarDiferenca(int linha) {
  using T = LinhaComparada::Tipo;
  const std::vector<LinhaComparada>& linhas = documentos_.linhas;
  const int total = int(linhas.size());
  int alvo = -1;
  for (int passo = 0; passo < total && alvo < 0; ++passo) {
    const int l = (linha + passo) % total;
    // A run of differing rows counts once: its first row.
    if (linhas[size_t(l)].tipo != T::Igual && (l == 0 || linhas[size_t(l - 1)].tipo == T::Igual))
      alvo = l;
  }
  if (alvo < 0) return;
  for (QPlainTextEdit* memo : {memoEnviado, memoReenvio}) {
    memo->setTextCursor(QTextCursor(memo->document()->findBlockByNumber(alvo)));
    memo->centerCursor();
  }
}

}  // namespace console
