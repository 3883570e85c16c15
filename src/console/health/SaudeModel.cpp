#include "console/health/SaudeModel.h"

#include "console/common/DateText.h"
#include "console/health/PainelSaude.h"

#include <QBrush>

#include <iterator>

namespace console {
namespace {

// In the order of Coluna, because headerData indexes this array by section; the mark's column has
// an empty caption.
const char* const kCabecalhos[] = {"",
                                   "API",
                                   "Recurso",
                                   "Último Sucesso",
                                   "Última Falha",
                                   "Falhas Seguidas",
                                   "Pendentes",
                                   "Pendência mais antiga",
                                   "Situação"};
// Stops the build when a column is added without its caption, which would let headerData read past
// the end. It cannot notice captions in the wrong order.
static_assert(std::size(kCabecalhos) == ConsoleIntegracaoSaudeModel::Colunas);

}  // namespace

ConsoleIntegracaoSaudeModel::ConsoleIntegracaoSaudeModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void ConsoleIntegracaoSaudeModel::setLinhas(const std::vector<int64_t>& recursos,
                                            Completar completar) {
  // The vectors change size between the begin and the end of the reset, so the view drops its old
  // indexes and asks for the cells again.
  beginResetModel();
  linhas_.assign(recursos.size(), SaudeRecurso());
  for (size_t i = 0; i < recursos.size(); ++i) linhas_[i].recurso = recursos[i];
  lidas_.assign(linhas_.size(), false);
  erros_.assign(linhas_.size(), QString());
  completar_ = std::move(completar);
  endResetModel();
}

const SaudeRecurso& ConsoleIntegracaoSaudeModel::linha(int row) const {
  // The check in at() comes first and also covers the unchecked accesses to lidas_ below: a row
  // out of range throws.
  SaudeRecurso& s = linhas_.at(size_t(row));
  if (lidas_[size_t(row)] || !completar_) return s;
  lidas_[size_t(row)] = true;  // a line that fails is not read again at every paint
  completar_(row, s);
  return s;
}

int ConsoleIntegracaoSaudeModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(linhas_.size());
}

int ConsoleIntegracaoSaudeModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Colunas;
}

QString ConsoleIntegracaoSaudeModel::texto(const SaudeRecurso& s, int coluna) const {
  switch (coluna) {
    case Api: return QString::fromStdString(s.nomeApi);
    case Recurso: return QString::fromStdString(s.nomeRecurso);
    case UltimoSucesso: return QString::fromStdString(dateText(s.ultimoSucesso));
    case UltimaFalha: return QString::fromStdString(dateText(s.ultimaFalha));
    case FalhasSeguidas: return QString::number(s.falhasSeguidas);
    case Pendentes: return QString::number(s.pendentes);
    case PendenciaMaisAntiga: return QString::fromStdString(s.idadePendencia);
    case Situacao: return QString::fromStdString(s.motivo);
    default: return {};
  }
}

QVariant ConsoleIntegracaoSaudeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(linhas_.size()) || index.column() >= Colunas)
    return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::BackgroundRole &&
      role != Qt::UserRole)
    return {};
  // Taken before the line is completed, yet it shows the new figures, because linha fills this
  // same element and does not resize the vector.
  const SaudeRecurso& s = linhas_[size_t(index.row())];
  // Asked for while painting: a failure shows in the line, not as an error box per cell.
  try {
    linha(index.row());
  } catch (const std::exception& e) {
    // The row is already marked as read, so later paints do not throw again; this text stays until
    // setLinhas clears it.
    erros_[size_t(index.row())] =
        QStringLiteral("Saúde indisponível (") + QString::fromUtf8(e.what()) + QStringLiteral(")");
  }
  if (const QString& erro = erros_[size_t(index.row())]; !erro.isEmpty()) {
    // Names still show; the figures and the mark do not.
    if (role == Qt::ToolTipRole || (role == Qt::DisplayRole && index.column() == Situacao))
      return erro;
    if (role == Qt::DisplayRole && (index.column() == Api || index.column() == Recurso))
      return texto(s, index.column());
    return {};
  }
  switch (role) {
    case Qt::DisplayRole: return texto(s, index.column());
    case Qt::ToolTipRole: return QString::fromStdString(s.motivo);
    case Qt::BackgroundRole:
      if (index.column() != Marca) return {};
      return QBrush(ConsoleIntegracaoPainelSaude::cor(s.marca));
    case Qt::UserRole:
      if (index.column() != Marca) return {};
      return QString::fromUtf8(SaudeRecursos::nomeMarca(s.marca));
    default: return {};
  }
}

QVariant ConsoleIntegracaoSaudeModel::headerData(int section, Qt::Orientation orientation,
                                                 int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Colunas)
    return {};
  return QString::fromUtf8(kCabecalhos[section]);
}

}  // namespace console
