#pragma once
// TF_ConsoleIntegracao: the Integration Console ("Console de Integração"), the library's main
// window. It lists the integration resources of the APIs the user belongs to, filtered by API,
// with each resource's database job and its last and next run, and lets the user create, change
// and delete resources through the resource editor (TF_ConsoleIntegracaoDetalhe), run an
// on-demand resource now, start a resource's job at once, send a resource's initial load and open
// the log viewer. Saving a resource creates, reschedules or drops its job inside the editor's
// save transaction.
//
// Its buttons: on the toolbar the framework's Novo, Altera, Exclui, Localiza and Sair, then
// "Pesquisar Log" (the log search over every resource) and "Retenção Log" (days of log kept per
// API); in the strip beside the list "Iniciar Job", "Executar", "Detalhes" (the log viewer),
// "Carga Inicial", "Pausar", "Retomar" and "Histórico" for the current resource. Under the list
// the health panel and the legend.
//
// The host opens it through Ex_F_ConsoleIntegracao, which stores it in F_ConsoleIntegracao.

#include "console/pausa/PausaRecurso.h"
#include "forms/EntryGrid5.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "ui/QueryTableModel.h"
#include "ui/Style.h"

#include <QColor>

#include <functional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QTimer;

namespace ui {
class DbGrid;
class Form;
class SpeedButton;
}  // namespace ui

namespace console {

class ConsoleIntegracaoPainelSaude;
class LookupComboBox;
class TF_ConsoleIntegracaoDetalhe;

class TF_ConsoleIntegracao : public forms::TF_EntryGrid5 {
  Q_OBJECT
public:
  explicit TF_ConsoleIntegracao(QWidget* parent = nullptr);
  ~TF_ConsoleIntegracao() override;

  // The colour of the legend square and of the rows whose job is stopped.
  static QColor jobParadoColor() { return ui::style::errorRow; }

  // --- Components ------------------------------------------------------------------------------
  QFrame* pFiltro = nullptr;
  QLabel* lbApi = nullptr;
  LookupComboBox* cxApi = nullptr;
  QFrame* Panel2 = nullptr;
  QWidget* grd_Recurso = nullptr;      // the grid with its frame
  ui::DbGrid* view_Recurso = nullptr;  // the banded table view inside it
  QFrame* pnRodape = nullptr;
  QFrame* pnJobParado = nullptr;
  QLabel* lbJobParado = nullptr;
  QFrame* Panel3 = nullptr;
  ui::SpeedButton* B_IniciarJob = nullptr;
  ui::SpeedButton* B_Executar = nullptr;
  ui::SpeedButton* B_Detalhe = nullptr;
  ui::SpeedButton* B_CargaInicial = nullptr;
  ui::SpeedButton* B_Pausar = nullptr;
  ui::SpeedButton* B_Retomar = nullptr;
  ui::SpeedButton* B_Historico = nullptr;
  ui::SpeedButton* B_PesquisarLog = nullptr;
  ui::SpeedButton* B_RetencaoLog = nullptr;
  ConsoleIntegracaoPainelSaude* pnSaude = nullptr;
  db::Query Q_Filtro;
  db::DataSource DS_Filtro;
  // Reads the list again every [Console] AtualizarSegundos of the library's settings (30 by
  // default, 0 for never; never without the library's data module, as in tests).
  QTimer* tmAtualizar = nullptr;

  // What the timer runs: the list and the health panel read again, keeping the current resource
  // and the scroll position; nothing while an editor, a dialog or a run of the console is under
  // way, or a row is being edited. Returns whether it read the list.
  bool tmAtualizarTimer();

  // "incluir" while the editor is open for a new resource, "alterar" while it is open for a
  // change; the editor reads it.
  std::string acao;

  // True when the user administers at least one API.
  bool VerificaUsuarioAdmin();

  // The editor this console has open, nullptr when none.
  TF_ConsoleIntegracaoDetalhe* editor() const { return editor_; }

  // The log viewer of the current resource, shown modally by "Detalhes": the integration log
  // viewer (TF_ConsoleIntegracaoDetalheLog) unless a factory is set (a host or a test may put
  // another window there). The viewer reads the resource from the console it is given.
  using LogViewerFactory = std::function<ui::Form*(TF_ConsoleIntegracao& console)>;
  static void setLogViewerFactory(LogViewerFactory factory);
  static const LogViewerFactory& logViewerFactory();
  // The integration log viewer for the console's current resource (FormCreate run).
  static ui::Form* criarDetalheLog(TF_ConsoleIntegracao& console);

  // Whether the resource's job is paused, as read when the list was last opened or refreshed.
  bool pausado(int64_t recurso) const;
  // The resource's pause as the list read it; null when not paused.
  const Pausa* pausaDe(int64_t recurso) const;

protected:
  void FormShow() override;
  void B_NovoClick() override;
  void B_AlteraClick() override;
  void B_ExcluiClick() override;
  void B_LocalizaClick() override;
  virtual void B_ExecutarClick();
  virtual void B_IniciarJobClick();
  virtual void B_CargaInicialClick();
  virtual void B_DetalheClick();
  virtual void B_PausarClick();
  virtual void B_RetomarClick();
  virtual void B_HistoricoClick();
  virtual void B_PesquisarLogClick();
  virtual void B_RetencaoLogClick();
  virtual void cxApiClick();
  virtual void DS_MainTableStateChange();

  virtual void MainTableBeforeOpen();
  virtual void MainTableNewRecord();
  virtual void MainTableBeforePost();
  virtual void MainTableBeforeDelete();
  virtual void MainTableAfterScroll();
  void MainTableAfterOpen() override;
  void MainTableAfterPost() override;
  void MainTableAfterDelete() override;

  virtual void view_RecursoCustomDrawCell(int row, int column,
                                          ui::QueryTableModel::CellStyle& style);
  virtual void view_RecursoDblClick();

private:
  void buildFilterStrip();
  void buildGrid();
  void buildButtonStrip();
  void bindMainTable();
  // Pesquisar Log, Retenção Log, Pausar, Retomar, Histórico and the health panel.
  void buildTools();
  void habilitarFerramentas();
  int64_t recursoAtual();
  // On a paused resource: says who paused it, when and why, and ends the operation.
  void recusarSePausado();

  void HabilitaBotoes();
  void reopenMainTable();
  // Creates the editor into F_ConsoleIntegracaoDetalhe, runs `operation` on it and frees it,
  // also when the operation fails.
  void withEditor(const std::function<void(TF_ConsoleIntegracaoDetalhe&)>& operation);
  // Runs a resource's block and reports the outcome; database failures go into the message,
  // whose text is returned (empty when the block went through).
  std::string runAndReport(const std::function<void()>& run);
  // Drops the job of the row's current and saved ID_JOB (when in the queue).
  void dropRowJobs();
  void scheduleJob();

  TF_ConsoleIntegracaoDetalhe* editor_ = nullptr;
  std::vector<Pausa> pausas_;  // read with the list, sorted by resource
};

// The console most recently created by Ex_F_ConsoleIntegracao.
extern TF_ConsoleIntegracao* F_ConsoleIntegracao;

}  // namespace console
