#include "console/documento/Documento.h"

#include "console/common/Prompts.h"
#include "console/common/SairNoFim.h"

#include "db/Error.h"
#include "db/ScopeExit.h"
#include "db/TextFolding.h"
#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "ui/Style.h"
#include "ui/ToolBarStrip.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <nlohmann/json.hpp>

namespace console {

TF_ConsoleIntegracaoDocumento* F_ConsoleIntegracaoDocumento = nullptr;

namespace {

// Copies the document token by token from the reader to the writer, which adds its own line breaks
// and indentation. An empty result tells the caller that the text could not be read as XML.
QString indentarXml(const QString& texto) {
  QString saida;
  QXmlStreamReader leitor(texto);
  QXmlStreamWriter escritor(&saida);
  escritor.setAutoFormatting(true);
  escritor.setAutoFormattingIndent(2);
  while (!leitor.atEnd()) {
    leitor.readNext();
    // Blanks between elements carry the old layout; copied, they would mix with the writer's own
    // breaks.
    if (leitor.isWhitespace()) continue;
    escritor.writeCurrentToken(leitor);
  }
  // The error may come after much has been written, so the partial output is thrown away.
  if (leitor.hasError()) return {};
  return saida.trimmed();
}

// The text folded as the log search folds it, one character for one, so positions carry over.
QString dobrado(const QString& texto) {
  QString saida = texto;
  for (QChar& c : saida) c = QChar(char16_t(db::TextFolding::fold(char32_t(c.unicode()))));
  return saida;
}

// Where `procurado` starts in `texto`, ignoring letter case and accents as the log search does.
QList<qsizetype> posicoesDe(const QString& texto, const QString& procurado) {
  QList<qsizetype> posicoes;
  if (procurado.isEmpty()) return posicoes;
  const QString alvo = dobrado(texto);
  const QString chave = dobrado(procurado);
  for (qsizetype p = alvo.indexOf(chave); p >= 0; p = alvo.indexOf(chave, p + chave.size()))
    posicoes.append(p);
  return posicoes;
}

}  // namespace

QString TF_ConsoleIntegracaoDocumento::indentar(const std::string& documento) {
  QString original = QString::fromStdString(documento);
  // The first character that is not blank picks the reader to try. A text that begins like JSON or
  // XML but fails to parse drops through to the end and is returned unchanged.
  const QString inicio = original.trimmed().left(1);
  if (inicio == QLatin1String("{") || inicio == QLatin1String("[")) {
    // The ordered type keeps the members in the order they were logged. The last argument turns
    // exceptions off, so a bad text gives a discarded value.
    const nlohmann::ordered_json arvore = nlohmann::ordered_json::parse(documento, nullptr, false);
    if (!arvore.is_discarded())
      return QString::fromStdString(
          arvore.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
  if (inicio == QLatin1String("<")) {
    QString xml = indentarXml(original);
    if (!xml.isEmpty()) return xml;
  }
  // Not a document the window can read: shown as it was logged.
  return original;
}

TF_ConsoleIntegracaoDocumento::TF_ConsoleIntegracaoDocumento(const QString& titulo,
                                                             const std::string& documento,
                                                             QWidget* parent)
    : forms::TF_Single_Form5(parent), titulo_(titulo) {
  setObjectName(QStringLiteral("F_ConsoleIntegracaoDocumento"));
  setWindowTitle(QStringLiteral("Documento - ") + titulo);
  setBorder(ui::BorderStyle::Sizeable, true, true);
  setClientSize(760, 520);

  B_Copiar = Panel_ToolBar->addButton(
      QStringLiteral("B_Copiar"), QStringLiteral("&Copiar"), ui::Glyph::Copy,
      QStringLiteral("Copia o documento (ou o trecho selecionado)"));
  B_Salvar =
      Panel_ToolBar->addButton(QStringLiteral("B_Salvar"), QStringLiteral("&Salvar"),
                               ui::Glyph::Save, QStringLiteral("Salva o documento em um arquivo"));
  Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"), 8);
  // B_Sair closes the row, as in the other windows.
  sairNoFim(ToolBar1, B_Sair);

  auto* busca = new QWidget(this);
  busca->setObjectName(QStringLiteral("pnPesquisa"));
  auto* linha = new QHBoxLayout(busca);
  linha->setContentsMargins(8, 4, 8, 4);
  auto* rotulo = new QLabel(QStringLiteral("&Pesquisar"), busca);
  edtPesquisa = new QLineEdit(busca);
  edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
  edtPesquisa->setMinimumWidth(240);
  // The buddy makes the label's shortcut, Alt+P, move the focus to the search field.
  rotulo->setBuddy(edtPesquisa);
  B_Proximo = new QToolButton(busca);
  B_Proximo->setObjectName(QStringLiteral("B_Proximo"));
  B_Proximo->setText(QStringLiteral("Próximo"));
  lblOcorrencias = new QLabel(busca);
  lblOcorrencias->setObjectName(QStringLiteral("lblOcorrencias"));
  linha->addWidget(rotulo);
  linha->addWidget(edtPesquisa);
  linha->addWidget(B_Proximo);
  linha->addWidget(lblOcorrencias);
  linha->addStretch(1);
  clientLayout()->addWidget(busca);

  memoDocumento = new QPlainTextEdit(this);
  memoDocumento->setObjectName(QStringLiteral("memoDocumento"));
  memoDocumento->setReadOnly(true);
  // Long values scroll sideways instead of wrapping, which keeps the indentation readable.
  memoDocumento->setLineWrapMode(QPlainTextEdit::NoWrap);
  memoDocumento->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memoDocumento->setPlainText(indentar(documento));
  clientLayout()->addWidget(memoDocumento, 1);

  connect(B_Copiar, &QAbstractButton::clicked, this, ui::guarded([this] { B_CopiarClick(); }));
  connect(B_Salvar, &QAbstractButton::clicked, this, ui::guarded([this] { B_SalvarClick(); }));
  connect(B_Proximo, &QAbstractButton::clicked, this, ui::guarded([this] { B_ProximoClick(); }));
  connect(edtPesquisa, &QLineEdit::returnPressed, this, ui::guarded([this] { B_ProximoClick(); }));
  // Typing only renews the marks and the count; the cursor stays put until B_ProximoClick moves
  // it.
  connect(edtPesquisa, &QLineEdit::textChanged, this, [this] { marcarOcorrencias(); });
  F_ConsoleIntegracaoDocumento = this;
}

TF_ConsoleIntegracaoDocumento::~TF_ConsoleIntegracaoDocumento() {
  // The pointer holds the window built last, so an older window being freed must not clear it.
  if (F_ConsoleIntegracaoDocumento == this) F_ConsoleIntegracaoDocumento = nullptr;
}

void TF_ConsoleIntegracaoDocumento::mostrar(const QString& titulo, const std::string& documento,
                                            QWidget* parent) {
  auto* janela = ui::createForm<TF_ConsoleIntegracaoDocumento>(titulo, documento, parent);
  // Set up before showModal, so the window is freed even when an exception leaves it.
  db::ScopeExit liberar([janela] { janela->free(); });
  janela->showModal();
}

void TF_ConsoleIntegracaoDocumento::B_CopiarClick() {
  QString selecionado = memoDocumento->textCursor().selectedText();
  // A selection copies as the user sees it: its paragraph marks become line breaks.
  QApplication::clipboard()->setText(selecionado.isEmpty()
                                         ? memoDocumento->toPlainText()
                                         : selecionado.replace(QChar::ParagraphSeparator, '\n'));
}

void TF_ConsoleIntegracaoDocumento::B_SalvarClick() {
  // Decides only the suggested file name; the bytes written are the same either way.
  const bool json =
      memoDocumento->toPlainText().startsWith('{') || memoDocumento->toPlainText().startsWith('[');
  const std::optional<QString> arquivo = Prompts::saveFileName(
      this, QStringLiteral("Salvar documento"),
      json ? QStringLiteral("documento.json") : QStringLiteral("documento.txt"),
      QStringLiteral("Documentos (*.json *.xml *.txt);;Todos os arquivos (*)"));
  if (!arquivo) return;
  QFile destino(*arquivo);
  const QByteArray bytes = memoDocumento->toPlainText().toUtf8();
  // A short write fails just as a file that cannot be opened does. Truncate keeps the tail of a
  // longer old file from staying behind the new text.
  if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      destino.write(bytes) != bytes.size()) {
    ui::Dialogs::warning(QStringLiteral("Não foi possível gravar o arquivo ") + *arquivo +
                         QStringLiteral("."));
    throw db::Abort();
  }
}

int TF_ConsoleIntegracaoDocumento::marcarOcorrencias() {
  QList<QTextEdit::ExtraSelection> marcas;
  const QString procurado = edtPesquisa->text();
  for (qsizetype inicio : posicoesDe(memoDocumento->toPlainText(), procurado)) {
    QTextEdit::ExtraSelection marca;
    marca.cursor = QTextCursor(memoDocumento->document());
    marca.cursor.setPosition(int(inicio));
    marca.cursor.setPosition(int(inicio + procurado.size()), QTextCursor::KeepAnchor);
    marca.format.setBackground(ui::style::adjustedRow);
    marcas.append(marca);
  }
  memoDocumento->setExtraSelections(marcas);
  if (procurado.isEmpty()) lblOcorrencias->clear();
  else if (marcas.isEmpty()) lblOcorrencias->setText(QStringLiteral("Texto não encontrado."));
  else
    lblOcorrencias->setText(
        QString::number(marcas.size()) +
        (marcas.size() == 1 ? QStringLiteral(" ocorrência") : QStringLiteral(" ocorrências")));
  return int(marcas.size());
}

void TF_ConsoleIntegracaoDocumento::B_ProximoClick() {
  const QString procurado = edtPesquisa->text();
  if (procurado.isEmpty() || marcarOcorrencias() == 0) return;
  const QList<qsizetype> posicoes = posicoesDe(memoDocumento->toPlainText(), procurado);
  const int depois = memoDocumento->textCursor().selectionEnd();
  // Past the last one: from the top again.
  qsizetype proxima = posicoes.front();
  for (qsizetype p : posicoes)
    if (p >= depois) {
      proxima = p;
      break;
    }
  QTextCursor cursor(memoDocumento->document());
  cursor.setPosition(int(proxima));
  cursor.setPosition(int(proxima + procurado.size()), QTextCursor::KeepAnchor);
  memoDocumento->setTextCursor(cursor);
}

}  // namespace console
