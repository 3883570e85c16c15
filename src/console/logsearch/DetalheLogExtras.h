#pragma once
// What the log viewer offers beyond its list: a search box (the log search over the viewer's
// resource and period with the typed text, in the search window), "Exportar" (the entries the
// viewer shows, its column filter applied, to CSV or JSON) and a double click on a document cell
// (the entry's or the item's document in the document window); "Comparar Reenvio" comes from
// console/reenvio.

#include <cstdint>
#include <string>
#include <vector>

class QLineEdit;
class QModelIndex;
class QString;
class QToolButton;

namespace ui {
class SpeedButton;
}

namespace console {

class TF_ConsoleIntegracaoDetalheLog;

class ConsoleIntegracaoDetalheLogExtras {
public:
  // Adds the controls to a viewer under construction; they live as its children.
  static void instalar(TF_ConsoleIntegracaoDetalheLog& viewer);

  // The ids of the entries the viewer shows, top to bottom.
  static std::vector<int64_t> idsListados(TF_ConsoleIntegracaoDetalheLog& viewer);
  // The document behind a cell of the viewer's grid; false when the cell holds none.
  static bool documentoDaCelula(TF_ConsoleIntegracaoDetalheLog& viewer, const QModelIndex& index,
                                QString& titulo, std::string& documento);

  static void pesquisar(TF_ConsoleIntegracaoDetalheLog& viewer, const QString& texto);
  static void exportar(TF_ConsoleIntegracaoDetalheLog& viewer);
};

}  // namespace console
