#include "console/logsearch/ExportarLog.h"

#include "console/common/Prompts.h"

#include "db/Error.h"
#include "ui/Dialogs.h"

#include <exception>

namespace console {

void exportarLog(QWidget* janela, bool listados, const LogExport::Source& ler) {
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
  const LogExport::Format formato = arquivo->endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)
                                        ? LogExport::Format::Json
                                        : LogExport::Format::Csv;
  // A failed read is the database's error, shown as any other; a failed write says why.
  std::exception_ptr leitura;
  const LogExport::Source lendo = [&](const LogSearchVisitor& escrever) {
    try {
      ler(escrever);
    } catch (...) {
      leitura = std::current_exception();
      throw;
    }
  };
  int64_t escritas = 0;
  try {
    escritas = LogExport::writeFileFrom(arquivo->toStdString(), lendo, formato, documentos);
  } catch (const db::Error& e) {
    if (leitura) std::rethrow_exception(leitura);
    ui::Dialogs::warning(QString::fromStdString(e.what()));
    throw db::Abort();
  }
  ui::Dialogs::information(
      QStringLiteral("%1 registros exportados para %2.").arg(escritas).arg(*arquivo));
}

}  // namespace console
