#pragma once
// The lines of the console's health panel as a table for a QTableView: one row per resource. A
// line is completed (names, log figures, mark and reason) when the view first asks for one of its
// cells, and its texts are made for the cells painted: ten thousand resources cost one vector, no
// item per cell, and the reads of the few lines on screen. Setting the lines again (a refresh)
// forgets everything read.
//
// Columns: the mark (its colour; Qt::UserRole gives its name), API, resource, last success, last
// failure, failures in a row, pending, oldest pending, reason. Every cell's tool tip is the reason.

#include "console/health/SaudeRecurso.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace console {

class ConsoleIntegracaoSaudeModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Coluna {
    Marca,
    Api,
    Recurso,
    UltimoSucesso,
    UltimaFalha,
    FalhasSeguidas,
    Pendentes,
    PendenciaMaisAntiga,
    Situacao,
    Colunas
  };

  explicit ConsoleIntegracaoSaudeModel(QObject* parent = nullptr);

  // Completes the line of a row whose resource is set: names, job, pause, the log's figures and
  // the mark; throws when they cannot be read.
  using Completar = std::function<void(int row, SaudeRecurso& linha)>;

  // Replaces every line (a reset of the model): one per resource, in that order, completed when
  // first shown.
  void setLinhas(const std::vector<int64_t>& recursos, Completar completar);
  // The lines; only those already shown or asked for are complete (the others have their
  // resource only).
  const std::vector<SaudeRecurso>& linhas() const { return linhas_; }
  // A line, completed now when it was not (throws when it cannot be).
  const SaudeRecurso& linha(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  QString texto(const SaudeRecurso& s, int coluna) const;

  // Mutable: the figures are a cache filled while the view reads the cells.
  mutable std::vector<SaudeRecurso> linhas_;
  mutable std::vector<bool> lidas_;
  mutable std::vector<QString> erros_;  // per line read: why its figures could not be read
  Completar completar_;
};

}  // namespace console
