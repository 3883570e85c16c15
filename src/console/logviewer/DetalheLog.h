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

#include "console/logviewer/Periodos.h"
#include "forms/SingleForm5.h"
#include "ui/QueryTableModel.h"

#include "db/DataSource.h"
#include "db/Query.h"

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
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
class TF_ConsoleIntegracao;

class TF_ConsoleIntegracaoDetalheLog : public forms::TF_Single_Form5 {
  Q_OBJECT
public:
  // `recursoAtual`: the dataset whose current row holds ID_INTEGRACAO_RECURSO and NOME_API of the
  // resource to show; it must outlive the viewer.
  explicit TF_ConsoleIntegracaoDetalheLog(db::Query& recursoAtual, QWidget* parent = nullptr);
  ~TF_ConsoleIntegracaoDetalheLog() override;

  // The console's log viewer: created (FormCreate run) for the console's current resource.
  static ui::Form* criarParaConsole(TF_ConsoleIntegracao& console);

  // --- Components ------------------------------------------------------------------------------
  QWidget* ToolButton2 = nullptr;
  ui::SpeedButton* b_Executar = nullptr;
  QWidget* ToolButton3 = nullptr;
  ui::SpeedButton* B_Localiza = nullptr;
  QWidget* ToolButton1 = nullptr;

  QFrame* Panel1 = nullptr;
  QLabel* lblPeriodo = nullptr;
  QComboBox* combo_periodos = nullptr;
  QFrame* PNLData = nullptr;
  ConsoleIntegracaoDetalheLogDateEdit* edtDataInicial = nullptr;
  ConsoleIntegracaoDetalheLogDateEdit* edtDataFinal = nullptr;
  QFrame* PNLHorario = nullptr;
  QTimeEdit* edtHorarioInicial = nullptr;
  QTimeEdit* edtHorarioFinal = nullptr;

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
  // The period bounds read by Q_Datas when the window was shown.
  const ConsoleIntegracaoDetalheLogPeriodos& periodos() const { return datas_; }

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
  virtual void view_logCustomDrawCell(int row, int column, ui::QueryTableModel::CellStyle& style);
  virtual void view_log_itemCustomDrawCell(int row, int column,
                                           ui::QueryTableModel::CellStyle& style);

private:
  void buildToolBar();
  void buildPeriodPanel();
  void buildGrid();
  void buildBottomPanel();

  void MarcaTodos(int valor);
  int ContaSelecionados();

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

  db::Query& recursoAtual_;
  Campos camposLog_, camposItem_;
  std::unique_ptr<webapi::tVizodiruRid> ClienteApi;
  ConsoleIntegracaoDetalheLogPeriodos datas_;
  bool expansaoPendente_ = false;
};

// The log viewer while one exists.
extern TF_ConsoleIntegracaoDetalheLog* F_ConsoleIntegracaoDetalheLog;

}  // namespace console
