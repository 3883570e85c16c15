#include "console/logsearch/PesquisaLog.h"

#include "console/common/Cells.h"
#include "console/common/DateEdit.h"
#include "console/common/Progresso.h"
#include "console/documento/Documento.h"
#include "console/logsearch/ExportarLog.h"
#include "console/logsearch/LogSearchModel.h"
#include "console/logsearch/ReexecucaoLog.h"

#include "console/common/SairNoFim.h"
#include "db/Database.h"
#include "db/Error.h"
#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/SpeedButton.h"
#include "ui/Style.h"
#include "ui/ToolBarStrip.h"
#include "webapi/VizodiruRid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace console {

// The window built last, or null. The constructor sets it and the destructor clears it only if it
// still points to that same window, so closing an older one leaves a newer one registered.
TF_ConsoleIntegracaoPesquisaLog* F_ConsoleIntegracaoPesquisaLog = nullptr;

namespace {

db::Connection& sessao() { return db::Database::byName("Data_Base").connection(); }

}  // namespace

TF_ConsoleIntegracaoPesquisaLog::TF_ConsoleIntegracaoPesquisaLog(QWidget* parent)
    : forms::TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_ConsoleIntegracaoPesquisaLog"));
  setWindowTitle(QStringLiteral("Console de Integração - Pesquisar Log"));
  setBorder(ui::BorderStyle::Sizeable, true, true);
  setClientSize(1100, 600);

  B_Pesquisar = Panel_ToolBar->addButton(
      QStringLiteral("B_Pesquisar"), QStringLiteral("&Pesquisar"), ui::Glyph::Find,
      QStringLiteral("Pesquisa o log com os filtros informados"));
  B_Exportar = Panel_ToolBar->addButton(
      QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"), ui::Glyph::Table,
      QStringLiteral("Exporta os registros listados para CSV ou JSON"));
  B_Reexecutar = Panel_ToolBar->addButton(
      QStringLiteral("B_Reexecutar"), QStringLiteral("&Reexecutar"), ui::Glyph::Execute,
      QStringLiteral("Executa novamente os registros marcados"));
  B_Reexecutar->fitCaption();  // the caption is wider than the toolbar's standard button
  Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"), 8);
  sairNoFim(ToolBar1, B_Sair);
  buildFilters();

  modelo_ = new LogSearchModel(this);
  grdResultado = new QTableView(this);
  grdResultado->setObjectName(QStringLiteral("grdResultado"));
  grdResultado->setModel(modelo_);
  grdResultado->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdResultado->verticalHeader()->setDefaultSectionSize(20);
  grdResultado->verticalHeader()->hide();
  const int larguras[LogSearchModel::ColumnCount] = {60, 110, 130, 110, 125, 180,
                                                     90, 220, 180, 200, 70,  160};
  for (int c = 0; c < LogSearchModel::ColumnCount; ++c)
    grdResultado->setColumnWidth(c, larguras[c]);
  clientLayout()->addWidget(grdResultado, 1);

  auto* rodape = new QFrame(this);
  rodape->setObjectName(QStringLiteral("Panel4"));
  auto* linha = new QHBoxLayout(rodape);
  linha->setContentsMargins(8, 2, 8, 2);
  lblTotal = new QLabel(rodape);
  lblTotal->setObjectName(QStringLiteral("lblTotal"));
  linha->addWidget(lblTotal);
  linha->addStretch(1);
  for (auto [cor, texto] :
       {std::pair{ui::style::errorRow, "Integração com erro"},
        std::pair{ui::style::adjustedRow, "Integração ajustada pelo Resolve"}}) {
    auto* quadro = new QFrame(rodape);
    quadro->setFixedSize(16, 16);
    quadro->setFrameShape(QFrame::Box);
    quadro->setAutoFillBackground(true);
    QPalette pal = quadro->palette();
    pal.setColor(QPalette::Window, cor);
    quadro->setPalette(pal);
    linha->addWidget(quadro);
    linha->addWidget(new QLabel(QString::fromUtf8(texto), rodape));
  }
  clientLayout()->addWidget(rodape);

  connect(B_Pesquisar, &QAbstractButton::clicked, this,
          ui::guarded([this] { B_PesquisarClick(); }));
  connect(B_Exportar, &QAbstractButton::clicked, this, ui::guarded([this] { B_ExportarClick(); }));
  connect(B_Reexecutar, &QAbstractButton::clicked, this,
          ui::guarded([this] { B_ReexecutarClick(); }));
  connect(grdResultado, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    ui::guard([this, index] { grdResultadoDblClick(index); });
  });
  connect(cbApi, &QComboBox::activated, this, ui::guarded([this] { cbApiChange(); }));
  F_ConsoleIntegracaoPesquisaLog = this;
}

TF_ConsoleIntegracaoPesquisaLog::~TF_ConsoleIntegracaoPesquisaLog() {
  if (F_ConsoleIntegracaoPesquisaLog == this) F_ConsoleIntegracaoPesquisaLog = nullptr;
}

void TF_ConsoleIntegracaoPesquisaLog::buildFilters() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* grade = new QGridLayout(Panel1);
  grade->setContentsMargins(8, 4, 8, 4);
  grade->setHorizontalSpacing(6);
  // Puts a label at `coluna` and its field in the next column. The buddy makes the label's `&`
  // letter move the focus to the field, so Alt+T goes to the text box.
  auto rotulo = [this, grade](const char* texto, QWidget* campo, int linha, int coluna) {
    auto* l = new QLabel(QString::fromUtf8(texto), Panel1);
    l->setBuddy(campo);
    grade->addWidget(l, linha, coluna);
    grade->addWidget(campo, linha, coluna + 1);
  };
  edtTexto = new QLineEdit(Panel1);
  edtTexto->setObjectName(QStringLiteral("edtTexto"));
  edtTexto->setPlaceholderText(
      QStringLiteral("texto nos arquivos enviados, retornados ou na mensagem"));
  edtTexto->setMinimumWidth(320);
  rotulo("&Texto", edtTexto, 0, 0);
  cbSituacao = new QComboBox(Panel1);
  cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
  cbSituacao->addItem(QStringLiteral("(Todas)"));
  for (const std::string& s : LogSearch::situacoes())
    cbSituacao->addItem(QString::fromStdString(s));
  rotulo("&Situação", cbSituacao, 0, 2);
  cbPendentes = new QCheckBox(QStringLiteral("Somente integrações com erro pendentes"), Panel1);
  cbPendentes->setObjectName(QStringLiteral("cbPendentes"));
  grade->addWidget(cbPendentes, 0, 4, 1, 3);

  cbApi = new QComboBox(Panel1);
  cbApi->setObjectName(QStringLiteral("cbApi"));
  cbApi->setMinimumWidth(160);
  rotulo("&API", cbApi, 1, 0);
  cbRecurso = new QComboBox(Panel1);
  cbRecurso->setObjectName(QStringLiteral("cbRecurso"));
  cbRecurso->setMinimumWidth(160);
  rotulo("&Recurso", cbRecurso, 1, 2);
  edtDataInicial =
      new ConsoleIntegracaoDetalheLogDateEdit(QStringLiteral("edtDataInicial"), Panel1);
  edtDataFinal = new ConsoleIntegracaoDetalheLogDateEdit(QStringLiteral("edtDataFinal"), Panel1);
  rotulo("&Data", edtDataInicial, 1, 4);
  grade->addWidget(new QLabel(QStringLiteral("a"), Panel1), 1, 6);
  grade->addWidget(edtDataFinal, 1, 7);
  // Column 8 is empty and takes all the spare width, which keeps the fields together on the left
  // when the window grows.
  grade->setColumnStretch(8, 1);
  clientLayout()->addWidget(Panel1);
}

// Reloads the APIs and resources linked to the database user, keeping the API chosen before if it
// is still in the list. The resource combo isn't filled here directly: all resources go to
// `recursos_`, and cbApiChange picks from them, so changing the API needs no further query.
void TF_ConsoleIntegracaoPesquisaLog::carregarListas() {
  const QVariant apiEscolhida = cbApi->currentData();  // invalid: "(Todas)"
  cbApi->clear();
  // Added without data on purpose: an item whose currentData is invalid means no restriction, both
  // in cbApiChange and in criterios.
  cbApi->addItem(QStringLiteral("(Todas)"));
  recursos_.clear();
  db::Connection& c = sessao();
  {
    auto rs = c.query(
        {"SELECT a.ID_INTEGRACAO_API, a.NOME FROM KOVRA_MAT.INTEGRACAO_API a, KOVRA_MAT.INTEGRACAO_USUARIO u "
         " WHERE u.ID_INTEGRACAO_API = a.ID_INTEGRACAO_API AND u.USERNAME = USER "
         " ORDER BY a.ID_INTEGRACAO_API",
         {}});
    while (rs->next())
      cbApi->addItem(QString::fromStdString(cells::text(rs->cell(1))),
                     QVariant::fromValue<qlonglong>(cells::integer(rs->cell(0)).value_or(0)));
  }
  {
    auto rs =
        c.query({"SELECT r.ID_INTEGRACAO_RECURSO, r.ID_INTEGRACAO_API, r.NOME_RECURSO "
                 "  FROM KOVRA_MAT.INTEGRACAO_RECURSO r, KOVRA_MAT.INTEGRACAO_USUARIO u "
                 " WHERE u.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API AND u.USERNAME = USER "
                 " ORDER BY r.ID_INTEGRACAO_API, r.ID_INTEGRACAO_RECURSO",
                 {}});
    while (rs->next())
      recursos_.push_back({cells::integer(rs->cell(0)).value_or(0),
                           cells::integer(rs->cell(1)).value_or(0),
                           QString::fromStdString(cells::text(rs->cell(2)))});
  }
  // findData gives -1 when the API is no longer listed, and std::max turns that into 0, the
  // "(Todas)" item.
  if (apiEscolhida.isValid()) cbApi->setCurrentIndex(std::max(0, cbApi->findData(apiEscolhida)));
  cbApiChange();
}

void TF_ConsoleIntegracaoPesquisaLog::cbApiChange() {
  const QVariant api = cbApi->currentData();
  // A resource left by preencher wins over the combo's own choice, but only once: it is reset
  // right after being read, so later API changes follow what the user selected.
  const QVariant recursoAtual = recursoPreenchido_
                                    ? QVariant::fromValue<qlonglong>(*recursoPreenchido_)
                                    : cbRecurso->currentData();
  recursoPreenchido_.reset();
  cbRecurso->clear();
  cbRecurso->addItem(QStringLiteral("(Todos)"));
  for (const Recurso& r : recursos_)
    if (!api.isValid() || api.toLongLong() == r.api)
      cbRecurso->addItem(r.nome, QVariant::fromValue<qlonglong>(r.id));
  if (recursoAtual.isValid())
    cbRecurso->setCurrentIndex(std::max(0, cbRecurso->findData(recursoAtual)));
}

// Fills the filters from a caller's criteria before the window is shown. The API and resource
// lists may not be loaded yet, so those two choices are parked, and carregarListas and cbApiChange
// resolve them during FormShow.
void TF_ConsoleIntegracaoPesquisaLog::preencher(const LogSearchCriteria& c) {
  edtTexto->setText(QString::fromStdString(c.texto));
  // Index 0 is "(Todas)"; an empty or unlisted situation isn't found and lands there too.
  cbSituacao->setCurrentIndex(
      std::max(0, cbSituacao->findText(QString::fromStdString(c.situacao))));
  cbPendentes->setChecked(c.somentePendentes);
  if (c.api) {
    cbApi->clear();
    cbApi->addItem(QString(), QVariant::fromValue<qlonglong>(*c.api));
  }
  recursoPreenchido_ = c.recurso;
  if (c.inicio) edtDataInicial->setValue(*c.inicio);
  else edtDataInicial->clear();
  if (c.fim) edtDataFinal->setValue(*c.fim);
  else edtDataFinal->clear();
  // Makes FormShow keep this period instead of setting its default one, and start the search by
  // itself.
  pesquisarAoMostrar_ = true;
}

// Reads the filters as they stand on screen. A field left empty or on its first item sets no
// criterion. `comDocumentos` keeps its default of true, because the table's document cells, the
// double click and the export all use the documents stored in the rows.
LogSearchCriteria TF_ConsoleIntegracaoPesquisaLog::criterios() const {
  LogSearchCriteria c;
  c.texto = edtTexto->text().trimmed().toStdString();
  if (cbSituacao->currentIndex() > 0) c.situacao = cbSituacao->currentText().toStdString();
  c.somentePendentes = cbPendentes->isChecked();
  if (cbApi->currentData().isValid()) c.api = cbApi->currentData().toLongLong();
  if (cbRecurso->currentData().isValid()) c.recurso = cbRecurso->currentData().toLongLong();
  if (!edtDataInicial->isEmpty()) c.inicio = edtDataInicial->value();
  if (!edtDataFinal->isEmpty()) c.fim = edtDataFinal->value();
  c.limite = kLimite;
  return c;
}

void TF_ConsoleIntegracaoPesquisaLog::FormShow() {
  forms::TF_Single_Form5::FormShow();
  if (!pesquisarAoMostrar_) {
    // A week up to now unless the caller chose the period.
    auto rs = sessao().query({"SELECT TRUNC(SYSDATE) - 7 FROM DUAL", {}});
    // Midnight seven days ago by the database's clock: opened on the 15th at any hour, the period
    // starts on the 8th at 00:00. The end stays empty, so entries created while the window is open
    // are found too.
    if (rs->next())
      if (auto inicio = cells::dateTime(rs->cell(0))) edtDataInicial->setValue(*inicio);
    edtDataFinal->clear();
  }
  // Must run before the search below: until then the API combo may hold only the nameless item
  // from preencher, and the filled resource isn't selected yet.
  carregarListas();
  edtTexto->setFocus();
  // Goes through the button, so the search runs in its guarded handler and an error or abort there
  // doesn't escape from FormShow.
  if (pesquisarAoMostrar_) B_Pesquisar->click();
}

void TF_ConsoleIntegracaoPesquisaLog::FormKeyPress(QKeyEvent* event, bool& swallow) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool plain =
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
  if (enter && plain && activeControl() == edtTexto) {
    swallow = true;
    B_PesquisarClick();
    return;
  }
  forms::TF_Single_Form5::FormKeyPress(event, swallow);
}

void TF_ConsoleIntegracaoPesquisaLog::B_PesquisarClick() {
  const LogSearchCriteria c = criterios();
  // LogSearch refuses such a period as well, but checking here allows the focus to move to the
  // date to correct. The previous result stays listed.
  if (c.inicio && c.fim && *c.inicio > *c.fim) {
    ui::Dialogs::information(
        QStringLiteral("A Data Final deve ser maior ou igual a Data Inicial."));
    edtDataFinal->setFocus();
    throw db::Abort();
  }
  LogSearchResult r = LogSearch::run(sessao(), c);
  // Taken before the rows are moved into the model, after which `r.rows` can't be relied on for
  // the count.
  const size_t total = r.rows.size();
  modelo_->setRows(std::move(r.rows));
  // With more matches than kLimite only the newest are listed, so the label states the limit
  // instead of a total that isn't known.
  if (r.truncated)
    lblTotal->setText(
        QStringLiteral("Listados os %1 registros mais recentes; há mais: restrinja a pesquisa.")
            .arg(kLimite));
  else
    lblTotal->setText(total == 1 ? QStringLiteral("1 registro encontrado.")
                                 : QStringLiteral("%1 registros encontrados.").arg(total));
}

void TF_ConsoleIntegracaoPesquisaLog::B_ExportarClick() {
  // The entries listed, as the window holds them.
  exportarLog(this, !modelo_->rows().empty(), [this](const LogSearchVisitor& escrever) {
    for (const LogSearchRow& r : modelo_->rows()) escrever(r);
  });
}

void TF_ConsoleIntegracaoPesquisaLog::B_ReexecutarClick() {
  const std::vector<int64_t> ids = modelo_->marcados();
  if (ids.empty()) {
    ui::Dialogs::warning(
        QStringLiteral("É necessário selecionar ao menos um registro para execução."));
    throw db::Abort();
  }
  db::Connection& c = sessao();
  // Without the slaughter-data API's client (a bad catalogue URL) only the resolve procedures run.
  std::unique_ptr<webapi::tVizodiruRid> cliente;
  try {
    cliente = std::make_unique<webapi::tVizodiruRid>(db::Database::byName("Data_Base"));
  } catch (const db::Error&) {
  } catch (const webapi::EVizodiruRid&) {
  }
  const PlanoReexecucao plano =
      ReexecucaoLog::planejar(ReexecucaoLog::congelar(c, ids), cliente.get());
  const QString resumo = QString::fromStdString(plano.resumo());
  if (plano.entradas.empty()) {
    ui::Dialogs::information(QStringLiteral("Nenhum dos registros marcados será executado:\n") +
                             resumo);
    throw db::Abort();
  }
  if (!ui::Dialogs::confirm(QStringLiteral("Serão executados novamente:\n") + resumo +
                            QStringLiteral("\n\nDeseja continuar?")))
    throw db::Abort();
  std::vector<ResultadoReexecucao> resultados;
  {
    // The answered question is repainted away, and each entry shows as it runs.
    Progresso progresso(*this, int(plano.entradas.size()));
    resultados = ReexecucaoLog::executar(c, plano, cliente.get(), [&progresso](const auto& e) {
      progresso.passo(
          QStringLiteral("log %1 (%2)").arg(e.id).arg(QString::fromStdString(e.nomeRecurso)));
    });
  }
  constexpr size_t kLinhas = 30;
  QString relatorio = QStringLiteral("Execução das integrações concluida.\n");
  for (size_t k = 0; k < resultados.size() && k < kLinhas; ++k)
    relatorio += QStringLiteral("\n") + QString::fromStdString(resultados[k].texto());
  if (resultados.size() > kLinhas)
    relatorio += QStringLiteral("\n... e mais %1 registros (no histórico de cada recurso).")
                     .arg(resultados.size() - kLinhas);
  // The database's and the API's own texts stay behind the box's details, to copy.
  ui::Dialogs::information(relatorio,
                           QString::fromStdString(ReexecucaoLog::informacoesTecnicas(resultados)));
  B_Pesquisar->click();
}

// Opens the whole text of a double-clicked document cell, taken from the stored row because the
// cell itself holds only a shortened line. The title joins the column caption and the entry id, as
// in "Arquivo (Enviado) - Log 123". Other columns do nothing.
void TF_ConsoleIntegracaoPesquisaLog::grdResultadoDblClick(const QModelIndex& index) {
  if (!index.isValid() || !LogSearchModel::isDocumentColumn(index.column())) return;
  const LogSearchRow& row = modelo_->rows().at(size_t(index.row()));
  TF_ConsoleIntegracaoDocumento::mostrar(
      modelo_->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString() +
          QStringLiteral(" - Log ") + QString::number(row.id),
      LogSearchModel::documento(row, index.column()), this);
}

}  // namespace console
