#pragma once
// "Exportar" of the log windows: asks for the file (its extension, .json or anything else for
// CSV, picks the format) and whether the documents go too, reads the entries and writes them.

#include "console/logsearch/LogSearch.h"

#include <functional>

class QWidget;

namespace console {

// `listados` is false when the window lists nothing (a warning, nothing asked); `ler` reads the
// entries once the questions are answered. Aborts silently on a cancel or a failed write.
void exportarLog(QWidget* janela, bool listados,
                 const std::function<std::vector<LogSearchRow>()>& ler);

}  // namespace console
