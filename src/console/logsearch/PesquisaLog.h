#pragma once
// TF_ConsoleIntegracaoPesquisaLog ("Pesquisar Log"): the integration log of every resource the
// user may see, searched by text inside the documents and messages, situation, pending
// failures, API, resource and a range of creation times; the newest entries first. A double
// click on a document cell opens the document; "Exportar" writes the entries shown to CSV or JSON.
// The console opens it from "Pesquisar Log"; the log viewer's search box opens it for its
// resource and period with the typed text.

#include "console/logsearch/LogSearch.h"
#include "forms/SingleForm5.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableView;

namespace ui {
class SpeedButton;
}

namespace console {

class ConsoleIntegracaoDetalheLogDateEdit;
class LogSearchModel;

class TF_ConsoleIntegracaoPesquisaLog : public forms::TF_Single_Form5 {
  Q_OBJECT
public:
  explicit TF_ConsoleIntegracaoPesquisaLog(QWidget* parent = nullptr);
  ~TF_ConsoleIntegracaoPesquisaLog() override;

  // Fills the fields from criteria before the window is shown; the search then runs at once.
  void preencher(const LogSearchCriteria& criterios);
  // The criteria the fields hold now.
  LogSearchCriteria criterios() const;

  // The most entries a search lists.
  static constexpr int kLimite = 1000;

  ui::SpeedButton* B_Pesquisar = nullptr;
  ui::SpeedButton* B_Exportar = nullptr;
  ui::SpeedButton* B_Reexecutar = nullptr;
  QFrame* Panel1 = nullptr;
  QLineEdit* edtTexto = nullptr;
  QComboBox* cbSituacao = nullptr;
  QCheckBox* cbPendentes = nullptr;
  QComboBox* cbApi = nullptr;
  QComboBox* cbRecurso = nullptr;
  ConsoleIntegracaoDetalheLogDateEdit* edtDataInicial = nullptr;
  ConsoleIntegracaoDetalheLogDateEdit* edtDataFinal = nullptr;
  QTableView* grdResultado = nullptr;
  QLabel* lblTotal = nullptr;

  LogSearchModel* resultado() const { return modelo_; }

protected:
  void FormShow() override;
  // Enter in Texto searches; elsewhere it moves to the next field, as in every window.
  void FormKeyPress(QKeyEvent* event, bool& swallow) override;
  virtual void B_PesquisarClick();
  virtual void B_ExportarClick();
  // Executes the ticked entries again (ReexecucaoLog): the set as ticked now, counted per
  // resource for the user to confirm, then the outcome of each entry.
  virtual void B_ReexecutarClick();
  virtual void grdResultadoDblClick(const QModelIndex& index);
  virtual void cbApiChange();

private:
  void buildFilters();
  void carregarListas();

  struct Recurso {
    int64_t id;
    int64_t api;
    QString nome;
  };
  std::vector<Recurso> recursos_;
  LogSearchModel* modelo_ = nullptr;
  bool pesquisarAoMostrar_ = false;
  std::optional<int64_t> recursoPreenchido_;
};

// The search window while one is open.
extern TF_ConsoleIntegracaoPesquisaLog* F_ConsoleIntegracaoPesquisaLog;

}  // namespace console
