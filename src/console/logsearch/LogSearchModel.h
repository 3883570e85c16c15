#pragma once
// The rows of a log search as a table: one line per entry, the documents shortened to one line
// (the whole text opens with a double click), entries in error and entries adjusted by a
// resolve in the colours of the log viewer's legend.

#include "console/logsearch/LogSearch.h"

#include <QAbstractTableModel>

#include <set>

namespace console {

class LogSearchModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column {
    Id,
    Api,
    Recurso,
    Situacao,
    Data,
    Identificador,
    Chave,
    Envio,
    Retorno,
    Mensagem,
    IdResolve,
    Informacoes,
    ColumnCount
  };

  explicit LogSearchModel(QObject* parent = nullptr);

  // New rows; no row is ticked.
  void setRows(std::vector<LogSearchRow> rows);
  // The ids of the ticked rows (the check box of the Id column), top to bottom.
  std::vector<int64_t> marcados() const;
  const std::vector<LogSearchRow>& rows() const { return rows_; }

  // The whole text behind a document cell (Envio, Retorno, Mensagem); empty for other columns.
  static std::string documento(const LogSearchRow& row, int column);
  // The caption of a column, UTF-8 (the grid's header and the CSV export's).
  static const char* caption(int column);
  static bool isDocumentColumn(int column) {
    return column == Envio || column == Retorno || column == Mensagem;
  }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
  std::vector<LogSearchRow> rows_;
  std::set<int64_t> marcados_;
};

}  // namespace console
