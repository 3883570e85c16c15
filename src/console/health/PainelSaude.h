#pragma once
// The console's health panel ("Saúde dos recursos"): one line per listed resource with its mark
// (green, yellow, red by the rules of SaudeRecursos), last success, last failure, failures in a
// row, pending failures and the age of the oldest, read again each time the console's list is
// opened or refreshed (a line's figures when it is first shown). Clicking a line makes its resource
// the console's current row. The panel follows the console's list through its data source.

#include "console/health/SaudeRecurso.h"

#include "db/DataLink.h"
#include "db/DataSource.h"

#include <QColor>
#include <QFrame>

class QLabel;
class QTableView;

namespace console {

class ConsoleIntegracaoSaudeModel;

class ConsoleIntegracaoPainelSaude : public QFrame, public db::DataLink {
  Q_OBJECT
public:
  // `recursos`: the data source of the console's list of resources (ID_INTEGRACAO_RECURSO,
  // NOME_RECURSO, NOME_API, BROKEN, NEXT_DATE, FREQUENCIA, GRAVAR_LOG_SUBITEM).
  ConsoleIntegracaoPainelSaude(db::DataSource& recursos, QWidget* parent);
  ~ConsoleIntegracaoPainelSaude() override;

  static QColor cor(SaudeRecurso::Marca marca);

  QLabel* lbSaude = nullptr;
  QTableView* grdSaude = nullptr;  // over modelo()
  ConsoleIntegracaoSaudeModel* modelo() const { return modelo_; }
  const std::vector<SaudeRecurso>& linhas() const;

  // Reads the health again (the list's resources only).
  void atualizar();

  // db::DataLink: the console's list opened, closed or was read again.
  void activeChanged() override;
  void dataSetChanged() override;
  void dataSourceDestroyed() override;

private:
  void atualizarOuAvisar();
  // Completes the line of the model's row `row` (see ConsoleIntegracaoSaudeModel::Completar).
  void completar(int row, SaudeRecurso& s, db::DateTime agora,
                 const std::vector<int64_t>& pausados);

  db::DataSource& recursos_;
  db::Query& lista_;
  bool ligado_ = true;
  ConsoleIntegracaoSaudeModel* modelo_ = nullptr;
};

}  // namespace console
