#include "console/alertas/Alertas.h"

#include "console/alertas/IncidentesAlerta.h"
#include "console/common/Cells.h"
#include "console/common/DateText.h"
#include "console/common/OuRecusa.h"
#include "console/common/Recusa.h"
#include "console/common/SairNoFim.h"

#include "db/Database.h"
#include "db/Error.h"
#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace console {
namespace {

using Tipo = RegraAlerta::Tipo;

db::Connection& sessao() { return db::Database::byName("Data_Base").connection(); }

constexpr std::array<std::pair<Tipo, const char*>, 6> kTipos = {{
    {Tipo::FalhasSeguidas, "Falhas seguidas (limite)"},
    {Tipo::Pendencia, "Falha pendente (minutos)"},
    {Tipo::Atraso, "Job atrasado (intervalos)"},
    {Tipo::Offline, "Registros Offline (limite e/ou minutos)"},
    {Tipo::JobParado, "Job parado sem pausa"},
    {Tipo::Pausa, "Fim de pausa em 30 min"},
}};

QTableWidget* tabela(QWidget* pai, const char* nome, const QStringList& colunas) {
  auto* t = new QTableWidget(0, int(colunas.size()), pai);
  t->setObjectName(QString::fromUtf8(nome));
  t->setHorizontalHeaderLabels(colunas);
  t->verticalHeader()->hide();
  t->horizontalHeader()->setStretchLastSection(true);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  return t;
}

void celula(QTableWidget* t, int linha, int coluna, const std::string& texto) {
  t->setItem(linha, coluna, new QTableWidgetItem(QString::fromStdString(texto)));
}

std::optional<int64_t> valor(const QSpinBox* s) {
  return s->value() > 0 ? std::optional<int64_t>(s->value()) : std::nullopt;
}

}  // namespace

TF_ConsoleIntegracaoAlertas::TF_ConsoleIntegracaoAlertas(QWidget* parent)
    : forms::TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_ConsoleIntegracaoAlertas"));
  setWindowTitle(QStringLiteral("Console de Integração - Alertas"));
  setBorder(ui::BorderStyle::Sizeable, false, false);
  setClientSize(760, 560);
  B_Novo = Panel_ToolBar->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                    ui::Glyph::New, QStringLiteral("Nova regra de alerta"));
  B_Grava = Panel_ToolBar->addButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                                     ui::Glyph::Save, QStringLiteral("Grava a regra"));
  B_Exclui = Panel_ToolBar->addButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                                      ui::Glyph::Delete, QStringLiteral("Exclui a regra"));
  sairNoFim(ToolBar1, B_Sair);

  grdRegras = tabela(this, "grdRegras",
                     {QStringLiteral("API"), QStringLiteral("Recurso"), QStringLiteral("Regra"),
                      QStringLiteral("Destinatários")});
  grdRegras->setColumnWidth(0, 130);
  grdRegras->setColumnWidth(1, 150);
  grdRegras->setColumnWidth(2, 280);
  clientLayout()->addWidget(grdRegras, 2);

  auto* campos = new QFormLayout;
  cbApi = new QComboBox(this);
  cbApi->setObjectName(QStringLiteral("cbApi"));
  cbRecurso = new QComboBox(this);
  cbRecurso->setObjectName(QStringLiteral("cbRecurso"));
  cbTipo = new QComboBox(this);
  cbTipo->setObjectName(QStringLiteral("cbTipo"));
  for (const auto& [tipo, texto] : kTipos) cbTipo->addItem(QString::fromUtf8(texto), int(tipo));
  edLimite = new QSpinBox(this);
  edLimite->setObjectName(QStringLiteral("edLimite"));
  edLimite->setRange(0, 100000);
  edLimite->setSpecialValueText(QStringLiteral("—"));
  edMinutos = new QSpinBox(this);
  edMinutos->setObjectName(QStringLiteral("edMinutos"));
  edMinutos->setRange(0, 525600);
  edMinutos->setSpecialValueText(QStringLiteral("—"));
  edMinutos->setSuffix(QStringLiteral(" min"));
  edDestinos = new QPlainTextEdit(this);
  edDestinos->setObjectName(QStringLiteral("edDestinos"));
  edDestinos->setToolTip(
      QStringLiteral("Um por linha: um e-mail ou o endereço http(s):// de um webhook"));
  edDestinos->setFixedHeight(64);
  campos->addRow(QStringLiteral("API"), cbApi);
  campos->addRow(QStringLiteral("Recurso"), cbRecurso);
  campos->addRow(QStringLiteral("Regra"), cbTipo);
  campos->addRow(QStringLiteral("Limite"), edLimite);
  campos->addRow(QStringLiteral("Minutos"), edMinutos);
  campos->addRow(QStringLiteral("Destinatários"), edDestinos);
  clientLayout()->addLayout(campos);

  clientLayout()->addWidget(new QLabel(QStringLiteral("Incidentes"), this));
  grdIncidentes =
      tabela(this, "grdIncidentes",
             {QStringLiteral("Situação"), QStringLiteral("Recurso"), QStringLiteral("Aberto em"),
              QStringLiteral("Fechado em"), QStringLiteral("Enviadas"), QStringLiteral("Motivo")});
  clientLayout()->addWidget(grdIncidentes, 2);

  connect(B_Novo, &QAbstractButton::clicked, this, ui::guarded([this] { B_NovoClick(); }));
  connect(B_Grava, &QAbstractButton::clicked, this, ui::guarded([this] { B_GravaClick(); }));
  connect(B_Exclui, &QAbstractButton::clicked, this, ui::guarded([this] { B_ExcluiClick(); }));
  connect(grdRegras, &QTableWidget::currentCellChanged, this,
          ui::guarded([this] { mostrarRegra(grdRegras->currentRow()); }));
  connect(cbApi, &QComboBox::currentIndexChanged, this, ui::guarded([this] { lerRecursos(); }));
}

void TF_ConsoleIntegracaoAlertas::FormShow() {
  forms::TF_Single_Form5::FormShow();
  apis_.clear();
  auto rs = sessao().query(
      {"SELECT a.ID_INTEGRACAO_API, a.NOME FROM KOVRA_MAT.INTEGRACAO_API a "
       "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO u ON u.ID_INTEGRACAO_API = a.ID_INTEGRACAO_API "
       " WHERE u.USERNAME = USER ORDER BY a.ID_INTEGRACAO_API",
       {}});
  while (rs->next())
    apis_.push_back({cells::integer(rs->cell(0)).value_or(0),
                     QString::fromStdString(cells::text(rs->cell(1)))});
  nomesRecursos_.clear();
  auto nomes = sessao().query(
      {"SELECT ID_INTEGRACAO_RECURSO, NOME_RECURSO FROM KOVRA_MAT.INTEGRACAO_RECURSO", {}});
  while (nomes->next())
    nomesRecursos_[cells::integer(nomes->cell(0)).value_or(0)] = cells::text(nomes->cell(1));
  const QSignalBlocker bloqueio(cbApi);
  cbApi->clear();
  for (const Api& a : apis_) cbApi->addItem(a.nome, qlonglong(a.id));
  lerRecursos();
  lerTudo();
}

void TF_ConsoleIntegracaoAlertas::lerRecursos() {
  cbRecurso->clear();
  cbRecurso->addItem(QStringLiteral("Todos os recursos da API"), QVariant());
  if (cbApi->currentIndex() < 0) return;
  auto rs = sessao().query(
      {"SELECT ID_INTEGRACAO_RECURSO, NOME_RECURSO FROM KOVRA_MAT.INTEGRACAO_RECURSO "
       " WHERE ID_INTEGRACAO_API = :api ORDER BY ID_INTEGRACAO_RECURSO",
       {{"api", db::Variant(int64_t(cbApi->currentData().toLongLong()))}}});
  while (rs->next())
    cbRecurso->addItem(QString::fromStdString(cells::text(rs->cell(1))),
                       qlonglong(cells::integer(rs->cell(0)).value_or(0)));
}

void TF_ConsoleIntegracaoAlertas::lerTudo() {
  regras_.clear();
  for (RegraAlerta& r : RegrasAlerta::ler(sessao()))
    for (const Api& a : apis_)
      if (a.id == r.api) {
        regras_.push_back(std::move(r));
        break;
      }
  const QSignalBlocker bloqueio(grdRegras);
  grdRegras->setRowCount(int(regras_.size()));
  for (int l = 0; l < int(regras_.size()); ++l) {
    const RegraAlerta& r = regras_[size_t(l)];
    std::string api, destinos;
    for (const Api& a : apis_)
      if (a.id == r.api) api = a.nome.toStdString();
    for (const DestinoAlerta& d : r.destinos)
      destinos += (destinos.empty() ? "" : ", ") + d.endereco;
    celula(grdRegras, l, 0, api);
    const auto nome = r.recurso ? nomesRecursos_.find(*r.recurso) : nomesRecursos_.end();
    celula(grdRegras, l, 1,
           !r.recurso                     ? std::string("Todos")
           : nome == nomesRecursos_.end() ? std::to_string(*r.recurso)
                                          : nome->second);
    celula(grdRegras, l, 2, RegrasAlerta::descricao(r));
    celula(grdRegras, l, 3, destinos);
  }
  const auto incidentes = IncidentesAlerta::listar(sessao(), 100);
  grdIncidentes->setRowCount(int(incidentes.size()));
  for (int l = 0; l < int(incidentes.size()); ++l) {
    const IncidenteAlerta& i = incidentes[size_t(l)];
    celula(grdIncidentes, l, 0, IncidentesAlerta::situacao(i));
    celula(grdIncidentes, l, 1, std::to_string(i.recurso) + " " + i.nomeRecurso);
    celula(grdIncidentes, l, 2, dateText(i.abertura));
    celula(grdIncidentes, l, 3, dateText(i.fechamento));
    celula(grdIncidentes, l, 4, std::to_string(i.enviadas));
    celula(grdIncidentes, l, 5, i.motivo);
  }
  if (!regras_.empty()) {
    grdRegras->setCurrentCell(0, 0);
    mostrarRegra(0);
  } else {
    B_NovoClick();
  }
}

void TF_ConsoleIntegracaoAlertas::mostrarRegra(int linha) {
  if (linha < 0 || linha >= int(regras_.size())) return;
  const RegraAlerta& r = regras_[size_t(linha)];
  regraAtual_ = r.id;
  cbApi->setCurrentIndex(cbApi->findData(qlonglong(r.api)));
  cbRecurso->setCurrentIndex(r.recurso ? cbRecurso->findData(qlonglong(*r.recurso)) : 0);
  cbTipo->setCurrentIndex(cbTipo->findData(int(r.tipo)));
  edLimite->setValue(int(r.limite.value_or(0)));
  edMinutos->setValue(int(r.minutos.value_or(0)));
  QStringList linhas;
  for (const DestinoAlerta& d : r.destinos) linhas << QString::fromStdString(d.endereco);
  edDestinos->setPlainText(linhas.join('\n'));
}

RegraAlerta TF_ConsoleIntegracaoAlertas::regraDosCampos() const {
  RegraAlerta r;
  r.id = regraAtual_;
  r.api = cbApi->currentData().toLongLong();
  if (cbRecurso->currentData().isValid()) r.recurso = cbRecurso->currentData().toLongLong();
  r.tipo = Tipo(cbTipo->currentData().toInt());
  r.limite = valor(edLimite);
  r.minutos = valor(edMinutos);
  for (const QString& linha : edDestinos->toPlainText().split('\n', Qt::SkipEmptyParts)) {
    const QString e = linha.trimmed();
    if (e.isEmpty()) continue;
    r.destinos.push_back(
        {e.startsWith(QStringLiteral("http://")) || e.startsWith(QStringLiteral("https://"))
             ? DestinoAlerta::Canal::Webhook
             : DestinoAlerta::Canal::Email,
         e.toStdString()});
  }
  return r;
}

void TF_ConsoleIntegracaoAlertas::B_NovoClick() {
  regraAtual_ = 0;
  grdRegras->clearSelection();
  cbRecurso->setCurrentIndex(0);
  cbTipo->setCurrentIndex(0);
  edLimite->setValue(0);
  edMinutos->setValue(0);
  edDestinos->clear();
}

void TF_ConsoleIntegracaoAlertas::B_GravaClick() {
  ouRecusa([&] { regraAtual_ = RegrasAlerta::salvar(sessao(), regraDosCampos()); });
  const int64_t gravada = regraAtual_;
  lerTudo();
  for (int l = 0; l < int(regras_.size()); ++l)
    if (regras_[size_t(l)].id == gravada) {
      grdRegras->setCurrentCell(l, 0);
      mostrarRegra(l);
    }
  ui::Dialogs::information(QStringLiteral("Regra de alerta gravada."));
}

void TF_ConsoleIntegracaoAlertas::B_ExcluiClick() {
  if (regraAtual_ == 0) return;
  if (!ui::Dialogs::confirm(QStringLiteral("Excluir a regra de alerta?"))) throw db::Abort();
  ouRecusa([&] { RegrasAlerta::excluir(sessao(), regraAtual_); });
  lerTudo();
}

}  // namespace console
