#pragma once
// "Exportar" of the log windows: asks for the file (its extension, .json or anything else for
// CSV, picks the format) and whether the documents go too, then writes the entries as they are
// read.

#include "console/logsearch/LogExport.h"

class QWidget;

namespace console {

// `listados` is false when the window lists nothing (a warning, nothing asked); `ler` hands the
// entries to write once the questions are answered. Aborts silently on a cancel or a failed
// write; an error of `ler` goes on as it came (the old file is left as it was).
void exportarLog(QWidget* janela, bool listados, const LogExport::Source& ler);

}  // namespace console
