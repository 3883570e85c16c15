#pragma once
// TF_ConsoleIntegracaoDetalheLog: the integration log viewer ("Console de Integração - LOG").
// It lists the log entries of one integration resource over a chosen period, with the log items
// under each entry for resources that write them, and executes the ticked entries (or items)
// again: the resource's resolve procedure in the database, then, for the slaughter-data API's
// own entries, a re-send through the API client.
//
// The console opens it modally for its current resource; the viewer reads the resource's id and
// API name from the current row of the dataset it is given (the console's MainTable). Ticks stay
// in the viewer's cached datasets: nothing ticked is written to the database.
//
// Its buttons: "Executar", "Localiza", "Sair", "Exportar" (the entries listed, the column filter
// applied, to CSV or JSON) and "Comparar Reenvio" (a failed entry's document next to the one a
// re-send would build now) on the toolbar; "Selecionar Todos" and "Desmarcar Todos" under the
// grid; the search box "Pesquisar" beside the period (the log search over the viewer's resource
// and period, in the search window); a double click on a document cell opens the document window.

#include "console/logviewer/Periodos.h"
#include "forms/SingleForm5.h"
#include "ui/QueryTableModel.h"

#include "db/DataSource.h"
#include "db/Query.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTimeEdit;
class QToolButton;

namespace db {
class Database;
}
namespace ui {
class SpeedButton;
}
namespace webapi {
class tVizodiruRid;
}

namespace console {

class ConsoleIntegracaoDetalheLogDateEdit;
class ConsoleIntegracaoDetalheLogGrid;

class TF_ConsoleIntegracaoDetalheLog : public forms::TF_Single_Form5 {
  Q_OBJECT
public:
  // `recursoAtual`: the dataset whose current row holds ID_INTEGRACAO_RECURSO and NOME_API of the
  // resource to show; it must outlive the viewer.
  explicit TF_ConsoleIntegracaoDetalheLog(db::Query& recursoAtual, QWidget* parent = nullptr);
  ~TF_ConsoleIntegracaoDetalheLog() override;

  // --- Components ------------------------------------------------------------------------------
  QWidget* ToolButton2 = nullptr;
  ui::SpeedButton* b_Executar = nullptr;
  QWidget* ToolButton3 = nullptr;
  ui::SpeedButton* B_Localiza = nullptr;
  QWidget* ToolButton1 = nullptr;
  ui::SpeedButton* B_Exportar = nullptr;
  ui::SpeedButton* B_CompararReenvio = nullptr;

  QFrame* Panel1 = nullptr;
  QLabel* lblPeriodo = nullptr;
  QComboBox* combo_periodos = nullptr;
  QFrame* PNLData = nullptr;
  ConsoleIntegracaoDetalheLogDateEdit* edtDataInicial = nullptr;
  ConsoleIntegracaoDetalheLogDateEdit* edtDataFinal = nullptr;
  QFrame* PNLHorario = nullptr;
  QTimeEdit* edtHorarioInicial = nullptr;
  QTimeEdit* edtHorarioFinal = nullptr;
  QLineEdit* edtPesquisaLog = nullptr;
  QToolButton* B_PesquisarLog = nullptr;

  // lvl_log with view_log and lvl_log_item with view_log_item.
  ConsoleIntegracaoDetalheLogGrid* grid_log = nullptr;

  QFrame* Panel4 = nullptr;
  QToolButton* b_SelecionarTodos = nullptr;
  QToolButton* b_DesmarcarTodos = nullptr;
  QFrame* pnIntegracaoErro = nullptr;
  QLabel* lblIntegracaoErro = nullptr;
  QFrame* pnIntegracaoAjustada = nullptr;
  QLabel* lblIntegracaoAjustada = nullptr;

  db::Query Q_Log{"Data_Base"};
  db::Query Q_Log_Item{"Data_Base"};
  db::Query Q_Datas{"Data_Base"};
  db::DataSource DS_Log{&Q_Log};
  db::DataSource DS_Log_Item{&Q_Log_Item};

  // The slaughter-data API client; nullptr when it could not be created.
  webapi::tVizodiruRid* clienteApi() const { return ClienteApi.get(); }
  // Opens on the period from `inicio` to `fim`, both included, as "Personalizado" instead of
  // "Hoje" (the console's trend chart opens a production day so). Called before showing.
  void iniciarNoPeriodo(db::DateTime inicio, db::DateTime fim);
  // The period bounds read by Q_Datas when the window was shown.
  const ConsoleIntegracaoDetalheLogPeriodos& periodos() const { return datas_; }

  // The ids of the entries the grid shows (its column filter applied), top to bottom.
  std::vector<int64_t> idsListados();
  // The document behind a cell of the grid; false when the cell holds none.
  bool documentoDaCelula(const QModelIndex& index, QString& titulo, std::string& documento);
  // The id of the current entry (or of the entry of the current item) when it failed: its
  // situation is "Falha na Execução" or it is a failure still pending.
  std::optional<int64_t> entradaComFalha();

protected:
  void FormCreate() override;
  void FormShow() override;
  void FormDestroy() override;
  // Enter on a log entry opens or closes its items (and does not move to the next field).
  void FormKeyPress(QKeyEvent* event, bool& swallow) override;
  virtual void combo_periodosCloseUp();
  virtual void B_LocalizaClick();
  virtual void b_SelecionarTodosClick();
  virtual void b_DesmarcarTodosClick();
  virtual void b_ExecutarClick();
  virtual void B_ExportarClick();
  virtual void B_CompararReenvioClick();
  virtual void B_PesquisarLogClick();
  virtual void grid_logDblClick(const QModelIndex& index);
  virtual void view_logCustomDrawCell(int row, int column, ui::QueryTableModel::CellStyle& style);
  virtual void view_log_itemCustomDrawCell(int row, int column,
                                           ui::QueryTableModel::CellStyle& style);

private:
  void buildToolBar();
  void buildPeriodPanel();
  void buildGrid();
  void buildBottomPanel();
  // Exportar, Comparar Reenvio, the search box and the document double click.
  void buildTools();

  void MarcaTodos(int valor);
  int ContaSelecionados();
  // The ticked rows of `q` with a key: the ones an execution runs.
  static int executaveis(db::Query& q);

  // GRAVAR_LOG_SUBITEM of Q_Log's current row (0 when there is none).
  int gravarLogSubitem();
  // Shows the item level: its rows under the entries, without the entries' check boxes and the
  // two select buttons; reopens Q_Log_Item.
  void mostrarNivelItens();
  // The statements' period for the list index: the date edits, or for "Hoje" and "Ontem" the
  // computer's date with the two time edits.
  ConsoleIntegracaoDetalheLogPeriodos::Intervalo periodoDaBusca() const;
  void executarResolve(const std::string& procedimento, const std::string& id);
  static db::Database& bancoDaSessao();

  // Positions of the fields the cell colours read, taken after each opening (the colours are
  // asked for every cell painted).
  struct Campos {
    int resolve = -1, idResolve = -1, gravarLogSubitem = -1;
  };
  void lerCampos();
  // The ids of the entries whose items are open, and opening them again after a new read.
  std::set<int64_t> entradasAbertas();
  void abrirEntradas(const std::set<int64_t>& ids);
  // Opens the item level when an item of the current entry failed (see expandirItemComFalha),
  // once the change under way is complete.
  void agendarExpansao();
  void expandirItemComFalha();

  db::Query& recursoAtual_;
  Campos camposLog_, camposItem_;
  std::unique_ptr<webapi::tVizodiruRid> ClienteApi;
  ConsoleIntegracaoDetalheLogPeriodos datas_;
  bool expansaoPendente_ = false;
  std::optional<ConsoleIntegracaoDetalheLogPeriodos::Intervalo> periodoInicial_;
};

// The log viewer while one exists.
extern TF_ConsoleIntegracaoDetalheLog* F_ConsoleIntegracaoDetalheLog;

}  // namespace console
