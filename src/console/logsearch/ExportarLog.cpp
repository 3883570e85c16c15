/*
 * Leads the user through an export: checks that there is something to export, asks for the file
 * and whether to include the documents, then reads and writes the rows. Each way of stopping early
 * ends in db::Abort.
 */
#include "console/logsearch/ExportarLog.h"

#include "console/common/Prompts.h"
#include "console/logsearch/LogExport.h"

#include "db/Error.h"
#include "ui/Dialogs.h"

namespace console {

void exportarLog(QWidget* janela, bool listados,
                 const std::function<std::vector<LogSearchRow>()>& ler) {
  if (!listados) {
    ui::Dialogs::warning(QStringLiteral("Não há registros listados para exportar."));
    throw db::Abort();
  }
  const std::optional<QString> arquivo =
      Prompts::saveFileName(janela, QStringLiteral("Exportar log"), QStringLiteral("log.csv"),
                            QStringLiteral("CSV (*.csv);;JSON (*.json)"));
  if (!arquivo) throw db::Abort();
  const bool documentos =
      ui::Dialogs::confirm(QStringLiteral("Incluir os arquivos enviados e retornados?"));
  // Only the ending decides, in any case: "LOG.JSON" gives JSON, while "log.txt" gives CSV.
  const LogExport::Format formato = arquivo->endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)
                                        ? LogExport::Format::Json
                                        : LogExport::Format::Csv;
  // Called after both questions, so a cancelled export reads nothing.
  const std::vector<LogSearchRow> rows = ler();
  try {
    LogExport::writeFile(arquivo->toStdString(), rows, formato, documentos);
  } catch (const db::Error& e) {
    ui::Dialogs::warning(QString::fromStdString(e.what()));
    throw db::Abort();
  }
  // The file name is put in last, so a "%1" inside it is not taken for a placeholder.
  ui::Dialogs::information(
      QStringLiteral("%1 registros exportados para %2.").arg(rows.size()).arg(*arquivo));
}

}  // namespace console
