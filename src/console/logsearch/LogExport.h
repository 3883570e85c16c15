#pragma once
// Writes log entries found by the log search to CSV or JSON, with or without their documents,
// for the log viewer, the search window and `ic-host log-export`.
//
// CSV: UTF-8, one header line, fields separated by ";" (what spreadsheets of the plant's locale
// read), a field with ";", a quote or a line break quoted with quotes doubled, lines ended by
// CRLF. JSON: an array of objects, one per entry, with the same names as the CSV header.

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
  // Writes to a file; throws db::Error with a Portuguese message when it cannot be written. The
  // file is replaced only once everything was written.
  static void writeFile(const std::string& path, const std::vector<LogSearchRow>& rows,
                        Format format, bool comDocumentos);
};

}  // namespace console
