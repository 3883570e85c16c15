#pragma once
// Writes log entries found by the log search to CSV or JSON, with or without their documents,
// for the log viewer, the search window and `ic-host log-export`.
//
// CSV, for the plant's spreadsheets: UTF-8 with its byte order mark, one header line with the
// search grid's captions, fields separated by ";", a field with ";", a quote or a line break
// quoted with quotes doubled, lines ended by CRLF, numbers with a decimal comma, and a text that
// starts with = + - @, a tab or a carriage return led by an apostrophe so that it is never taken
// for a formula. JSON: an array of objects, one per entry, named by the log's columns
// (ID_INTEGRACAO_LOG, ...), the texts as they are.

#include "console/logsearch/LogSearch.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace console {

class LogExport {
public:
  enum class Format { Csv, Json };

  static void write(std::ostream& out, const std::vector<LogSearchRow>& rows, Format format,
                    bool comDocumentos);
  // Writes to a file; throws db::Error with a Portuguese message saying why when it cannot be
  // written (a folder that is missing or closed to the user, a full disk). The file is replaced
  // only once everything was written.
  static void writeFile(const std::string& path, const std::vector<LogSearchRow>& rows,
                        Format format, bool comDocumentos);
};

}  // namespace console
