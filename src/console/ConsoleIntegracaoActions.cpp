// The console's operations on resources: new, change and delete through the resource editor with
// their checks, the validation and job scheduling of a save, and running a resource, its job or
// its initial load.

#include "console/ConsoleIntegracao.h"

#include "console/ConsoleIntegracaoDetalhe.h"
#include "console/ConsoleStatements.h"
#include "console/RegistroConsole.h"
#include "console/ResourceJobs.h"
#include "console/common/Progresso.h"
#include "console/common/Recusa.h"
#include "console/historico/HistoricoRecurso.h"
#include "console/pausa/PausaRecurso.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/ScopeExit.h"
#include "session/DatabaseHelpers.h"
#include "ui/DBControls.h"
#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"

#include <QCheckBox>

#include <vector>

namespace console {
namespace {

constexpr const char* kSessionDatabase = "Data_Base";
constexpr const char* kSomenteAdministradores =
    "Operação permitida somente a usuários administradores de API.";

// Never returns normally, so the code after a failed check does not run. The user has already seen
// the text when the exception is thrown, and runAndReport lets this exception type pass without a
// second message.
void warnAndAbort(const char* text) {
  ui::Dialogs::warning(QString::fromUtf8(text));
  throw db::Abort();
}

// Whether a field's value differs from the value the database delivered, compared as text.
bool changedSinceRead(const db::Field& f) {
  // Null needs its own case: null against null is unchanged, null against 15 is a change in either
  // direction. Two real values are compared by their text, so 15 against 20 counts as changed.
  const db::Variant now = f.value(), before = f.oldValue();
  if (now.isNull() || before.isNull()) return now.isNull() != before.isNull();
  return now.toString() != before.toString();
}

}  // namespace

// --- New, change, delete -------------------------------------------------------------------------

void TF_ConsoleIntegracao::withEditor(
    const std::function<void(TF_ConsoleIntegracaoDetalhe&)>& operation) {
  // The editor is bound to this console's data source, whichever console is the latest.
  TF_ConsoleIntegracaoDetalhe* editor = new TF_ConsoleIntegracaoDetalhe(*this);
  ui::LibraryApplication::instance().own(editor);
  F_ConsoleIntegracaoDetalhe = editor;
  editor_ = editor;
  db::ScopeExit release([this, editor] {
    editor_ = nullptr;
    if (F_ConsoleIntegracaoDetalhe == editor) F_ConsoleIntegracaoDetalhe = nullptr;
    ui::LibraryApplication::freeForm(editor);
  });
  editor->create();
  operation(*editor);
}

void TF_ConsoleIntegracao::B_NovoClick() {
  if (!VerificaUsuarioAdmin()) warnAndAbort(kSomenteAdministradores);
  acao = "incluir";
  // Read before the editor opens, because afterwards the highest key could already be that of the
  // new resource.
  const int64_t maiorAntes = RegistroConsole::maiorRecurso();
  withEditor([this](TF_ConsoleIntegracaoDetalhe& editor) { editor.NovoRegistro(MainTable); });
  // The new resource is listed with the key the database gave it.
  reopenMainTable();
  RegistroConsole::inclusoes(*this, maiorAntes);
}

void TF_ConsoleIntegracao::B_AlteraClick() {
  forms::TF_EntryGrid5::B_AlteraClick();
  acao = "alterar";
  withEditor([this](TF_ConsoleIntegracaoDetalhe& editor) { editor.AlteraRegistro(MainTable); });
  // The refresh shows the saved values and the job's data while keeping the changed resource
  // current.
  B_Localiza->click();
}

void TF_ConsoleIntegracao::B_ExcluiClick() {
  if (!VerificaUsuarioAdmin()) warnAndAbort(kSomenteAdministradores);
  if (!MainTable.active() || MainTable.isEmpty()) return;
  if (MainTable.fieldByName("ADMIN").asInteger() == 0) warnAndAbort(kSomenteAdministradoresDaApi);
  {
    db::Query log(kSessionDatabase);
    log.setSql(
        statements::resourceHasLog(MainTable.fieldByName("ID_INTEGRACAO_RECURSO").asInteger()));
    log.open();
    if (!log.isEmpty())
      warnAndAbort("Exclusão não permitida! Existem registros de log dessa integração.");
  }
  forms::TF_EntryGrid5::B_ExcluiClick();
  const int64_t recurso = MainTable.fieldByName("ID_INTEGRACAO_RECURSO").asInteger();
  const std::string nome = MainTable.fieldByName("NOME_RECURSO").asString();
  withEditor([this](TF_ConsoleIntegracaoDetalhe& editor) {
    editor.ExcluiRegistro(MainTable, /*Pergunta=*/true, /*Retorno=*/0);
  });
  RegistroConsole::exclusao(recurso, nome);
}

void TF_ConsoleIntegracao::MainTableBeforeDelete() {
  // The job is dropped before its row goes, since the row holds its number; afterwards nothing
  // here would lead to the job. A null number means there is no job to drop.
  db::Field& job = MainTable.fieldByName("ID_JOB");
  if (!job.isNull()) ResourceJobs::dropIfExists(job.asInteger());
  HabilitaBotoes();
}

void TF_ConsoleIntegracao::MainTableNewRecord() {
  // These defaults cannot be saved as they stand: METODO T demands a frequency above zero, and
  // FREQUENCIA starts at 0. MainTableBeforePost therefore makes the user enter an interval or
  // choose another method.
  MainTable.fieldByName("SELECIONADO").setAsInteger(0);
  MainTable.fieldByName("RESOLVE_AUTOMATICO").setAsInteger(1);
  MainTable.fieldByName("FORMA_CONSUMO").setAsString("P");
  MainTable.fieldByName("METODO").setAsString("T");
  MainTable.fieldByName("FREQUENCIA").setAsFloat(0);
  MainTable.fieldByName("CARGA_INICIAL").setAsInteger(0);
}

// --- Saving: validation and the job --------------------------------------------------------------

void TF_ConsoleIntegracao::MainTableBeforePost() {
  struct Required {
    const char* field;
    const char* warning;
  };
  static const Required required[] = {
      {"ID_INTEGRACAO_API", "A API de integração deve ser informada!"},
      {"NOME_RECURSO", "O nome do recurso deve ser informado!"},
      {"FORMA_CONSUMO", "A Forma de Consumo deve ser informada!"},
      {"METODO", "O Método deve ser informado!"},
      {"STORED_PROCEDURE", "O Alvo deve ser informado!"},
  };
  for (const Required& r : required)
    if (MainTable.fieldByName(r.field).isNull()) warnAndAbort(r.warning);
  // A job that runs every zero minutes would call the API again at once, without pause.
  if (MainTable.fieldByName("METODO").asString() == "T" &&
      MainTable.fieldByName("FREQUENCIA").asFloat() <= 0)
    warnAndAbort(
        "A frequência deve ser maior que zero para o método Intervalo de Tempo (minutos entre as execuções).");

  bool scheduleChanged = MainTable.state() == db::DatasetState::Insert;
  for (const char* field :
       {"ID_INTEGRACAO_API", "FREQUENCIA", "METODO", "FORMA_CONSUMO", "STORED_PROCEDURE"})
    if (!scheduleChanged && changedSinceRead(MainTable.fieldByName(field))) scheduleChanged = true;
  if (scheduleChanged) {
    dropRowJobs();
    if (MainTable.fieldByName("METODO").asString() == "T") {
      scheduleJob();
      // The new job of a paused resource is broken again in this same transaction: a save must
      // not resume what only "Retomar" resumes.
      if (MainTable.state() != db::DatasetState::Insert)
        PausaRecurso::manterPausado(db::Database::byName(kSessionDatabase).connection(),
                                    recursoAtual(), MainTable.fieldByName("ID_JOB").asInteger());
    } else {
      MainTable.fieldByName("ID_JOB").clear();
    }
  }

  if (editor_) {
    MainTable.fieldByName("CARGA_INICIAL")
        .setAsInteger(editor_->cbCargaInicial->isChecked() ? 1 : 0);
    MainTable.fieldByName("GRAVAR_LOG_SUBITEM")
        .setAsInteger(editor_->cxGravarLogSubItem->isChecked() ? 1 : 0);
  }
  RegistroConsole::alteracao(*this);
}

void TF_ConsoleIntegracao::dropRowJobs() {
  // The saved job number counts too: after a failed save (rolled back, its job restored) the row
  // may hold a number this console changed, and the resource's real job must not be left behind.
  db::Field& field = MainTable.fieldByName("ID_JOB");
  // With 120 in the row and 115 saved, both jobs are dropped; with 120 in both, the job is listed
  // once. If the row's number is null and 115 is saved, only 115 goes. A new row without numbers
  // drops nothing.
  std::vector<int64_t> jobs;
  if (!field.isNull()) jobs.push_back(field.asInteger());
  const db::Variant saved = field.oldValue();
  if (!saved.isNull() && (jobs.empty() || jobs.front() != saved.toInt()))
    jobs.push_back(saved.toInt());
  for (int64_t job : jobs) ResourceJobs::dropIfExists(job);
}

void TF_ConsoleIntegracao::scheduleJob() {
  db::Field& idJob = MainTable.fieldByName("ID_JOB");
  db::Field& frequencia = MainTable.fieldByName("FREQUENCIA");
  // An existing number is kept across a change of schedule; only a row without one draws a new
  // number.
  const double number = idJob.isNull() ? double(ResourceJobs::nextNumber()) : idJob.asFloat();
  // Dates count in days and a day has 1440 minutes, so a frequency of 30 adds 30/1440, about
  // 0.0208 days. The first run therefore comes one full interval after the save, by the server's
  // clock and not the workstation's.
  const db::DateTime firstRun(session::DataHoraServidor().days() + frequencia.asFloat() / 1440.0);
  ResourceJobs::create(number, firstRun, statements::jobInterval(frequencia.asString()),
                       statements::jobBlock(MainTable.fieldByName("STORED_PROCEDURE").asString()));
  // Set only after the job has been created, so a failure above leaves the field unchanged. As
  // this happens before the post, the number is saved with the row.
  idJob.setAsFloat(number);
}

// --- Running a resource --------------------------------------------------------------------------

std::string TF_ConsoleIntegracao::runAndReport(const std::function<void()>& run) {
  try {
    // A sign of life while the block runs; gone before the outcome is shown.
    Progresso progresso(*this, 1);
    progresso.passo(QString::fromStdString(MainTable.fieldByName("NOME_RECURSO").asString()));
    run();
  } catch (const db::Error& e) {
    ui::Dialogs::information(QStringLiteral("Integrações falharam. ") + QStringLiteral("Erro: ") +
                             QString::fromUtf8(e.what()));
    return e.what();
  }
  ui::Dialogs::information(QStringLiteral("Execução das integrações concluida."));
  return {};
}

void TF_ConsoleIntegracao::B_ExecutarClick() {
  const std::string target = MainTable.fieldByName("STORED_PROCEDURE").asString();
  const std::string erro = runAndReport([&] {
    db::Query q(kSessionDatabase);
    q.setSql(statements::runTarget(target));
    q.execute();
  });
  // Recorded for success and failure alike; an empty text means the run went through. An Abort
  // leaves the method before this point.
  RegistroConsole::execucao(MainTable.fieldByName("ID_INTEGRACAO_RECURSO").asInteger(),
                            HistoricoRecurso::kExecutar, erro);
}

void TF_ConsoleIntegracao::recusarSePausado() {
  const std::optional<Pausa> pausa =
      PausaRecurso::ler(db::Database::byName(kSessionDatabase).connection(), recursoAtual());
  if (!pausa) return;
  ui::Dialogs::information(QString::fromStdString(PausaRecurso::descricao(*pausa)) +
                           QStringLiteral(".\nO job fica parado até o recurso ser retomado: nada "
                                          "foi executado."));
  throw db::Abort();
}

void TF_ConsoleIntegracao::B_IniciarJobClick() {
  // A paused resource's job does not run until "Retomar": starting it would un-break it.
  recusarSePausado();
  const int64_t job = MainTable.fieldByName("ID_JOB").asInteger();
  const std::string erro = runAndReport([&] { ResourceJobs::runNow(job); });
  RegistroConsole::execucao(MainTable.fieldByName("ID_INTEGRACAO_RECURSO").asInteger(),
                            HistoricoRecurso::kIniciarJob, erro);
  B_Localiza->click();
}

void TF_ConsoleIntegracao::B_CargaInicialClick() {
  recusarSePausado();
  const std::string procedure =
      statements::initialLoadProcedure(MainTable.fieldByName("STORED_PROCEDURE").asString());
  const std::string ponteiro = MainTable.fieldByName("PONTEIRO_INTEGRACAO").asString();
  if (!ponteiro.empty() &&
      !ui::Dialogs::confirm(QStringLiteral("Os dados já foram integrados pela última vez em ") +
                            QString::fromStdString(ponteiro) +
                            QStringLiteral(". Deseja realmente enviar todos os dados novamente?")))
    return;
  const double resourceId = MainTable.fieldByName("ID_INTEGRACAO_RECURSO").asFloat();
  const std::string erro = runAndReport([&] {
    db::Query q(kSessionDatabase);
    q.setSql(statements::initialLoad(procedure));
    q.paramByName("ID").setAsFloat(resourceId);
    q.paramByName("INICIAL").setAsString("S");
    q.execute();
  });
  RegistroConsole::execucao(int64_t(resourceId), HistoricoRecurso::kCargaInicial, erro);
  B_Localiza->click();
}

}  // namespace console
