#include "console/logsearch/LogSearchModel.h"

#include "console/common/DateText.h"
#include "ui/Style.h"

#include <QBrush>
#include <QColor>

namespace console {
namespace {

// A cell shows the start of a document on one line; reading a whole megabyte into every cell
// would make painting slow and show nothing more.
QString umaLinha(const std::string& texto) {
  // The cut counts UTF-8 bytes, not characters, so accented text yields fewer than 300 characters.
  // It comes before the conversion, so the cost of a cell doesn't grow with the document.
  QString s = QString::fromStdString(texto.substr(0, 300));
  s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return s.simplified();
}

}  // namespace

LogSearchModel::LogSearchModel(QObject* parent) : QAbstractTableModel(parent) {}

void LogSearchModel::setRows(std::vector<LogSearchRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  // Ticks belong to the previous result; if kept, an entry found again would appear ticked without
  // the user choosing it.
  marcados_.clear();
  endResetModel();
}

// Walks the rows rather than the set, so the ids follow the listed order: rows 9, 7, 4 with ticks
// on 4 and 9 give 9, 4.
std::vector<int64_t> LogSearchModel::marcados() const {
  std::vector<int64_t> ids;
  for (const LogSearchRow& r : rows_)
    if (marcados_.count(r.id)) ids.push_back(r.id);
  return ids;
}

Qt::ItemFlags LogSearchModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // The view draws the box from the check state alone, but accepts clicks on it only with this
  // flag.
  if (index.isValid() && index.column() == Id) f |= Qt::ItemIsUserCheckable;
  return f;
}

bool LogSearchModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != Id || role != Qt::CheckStateRole ||
      index.row() >= int(rows_.size()))
    return false;
  const int64_t id = rows_[size_t(index.row())].id;
  if (value.toInt() == Qt::Checked) {
    marcados_.insert(id);
  } else {
    marcados_.erase(id);
  }
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

std::string LogSearchModel::documento(const LogSearchRow& row, int column) {
  switch (column) {
    case Envio: return row.jsonEnvio;
    case Retorno: return row.jsonRetorno;
    case Mensagem: return row.mensagem;
    default: return {};
  }
}

int LogSearchModel::rowCount(const QModelIndex& parent) const {
  // A flat table: Qt asks for children of a cell too, and the answer there must be zero.
  return parent.isValid() ? 0 : int(rows_.size());
}
int LogSearchModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant LogSearchModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const LogSearchRow& r = rows_[size_t(index.row())];
  if (role == Qt::BackgroundRole) {
    if (r.pendente()) return QBrush(ui::style::errorRow);
    if (r.ajustada()) return QBrush(ui::style::adjustedRow);
    return {};
  }
  if (role == Qt::ForegroundRole && (r.pendente() || r.ajustada())) return QBrush(Qt::black);
  if (role == Qt::CheckStateRole && index.column() == Id)
    return marcados_.count(r.id) ? Qt::Checked : Qt::Unchecked;
  if (role == Qt::ToolTipRole && isDocumentColumn(index.column()) &&
      !documento(r, index.column()).empty())
    return QStringLiteral("Duplo clique para ler o documento inteiro");
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case Id: return QString::number(r.id);
    case Api: return QString::fromStdString(r.nomeApi);
    case Recurso: return QString::fromStdString(r.nomeRecurso);
    case Situacao: return QString::fromStdString(r.situacao);
    case Data: return QString::fromStdString(dateText(r.criacao));
    case Identificador: return QString::fromStdString(r.identificador);
    case Chave: return QString::fromStdString(r.chave);
    case Envio: return umaLinha(r.jsonEnvio);
    case Retorno: return umaLinha(r.jsonRetorno);
    case Mensagem: return umaLinha(r.mensagem);
    case IdResolve: return r.idResolve ? QString::number(*r.idResolve) : QString();
    case Informacoes: return QString::fromStdString(r.informacoes);
    default: return {};
  }
}

const char* LogSearchModel::caption(int column) {
  static const char* const captions[ColumnCount] = {"Id",
                                                    "API",
                                                    "Recurso",
                                                    "Situação",
                                                    "Data/Hora do envio",
                                                    "Identificador",
                                                    "Chave",
                                                    "Arquivo (Enviado)",
                                                    "Arquivo (Retorno)",
                                                    "Mensagem Retorno",
                                                    "Id Resolve",
                                                    "Informações Adicionais"};
  return column >= 0 && column < ColumnCount ? captions[column] : "";
}

QVariant LogSearchModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= ColumnCount) return {};
  return QString::fromUtf8(caption(section));
}

}  // namespace console
