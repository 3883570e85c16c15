#pragma once
// Writes log entries found by the log search to CSV or JSON, with or without their documents,
// for the log viewer, the search window and `ic-host log-export`.
//
// CSV, for the plant's spreadsheets: UTF-8 with its byte order mark, one header line with the
// search grid's captions, fields separated by ";", a field with ";", a quote or a line break
// quoted with quotes doubled, lines ended by CRLF, numbers with a decimal comma, and a text that
// starts with = + - @, a tab or a carriage return led by an apostrophe so that it is never taken
// for a formula. JSON: an array of objects, one per entry, named by the log's columns
// (ID_INTEGRACAO_LOG, ...), the texts as they are, laid out with two blanks per level (a text
// that is not valid UTF-8 is written with replacement characters, never refused).
//
// The entries are written as they come from a source, one at a time, so that an export of a
// million entries holds one of them:
//
//   console::LogExport::writeFileFrom(path, [&](const console::LogSearchVisitor& escrever) {
//     console::LogSearch::percorrer(connection, criteria, escrever);
//   }, console::LogExport::Format::Csv, false);

#include "console/logsearch/LogSearch.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace console {

class LogExport {
public:
  enum class Format { Csv, Json };
  // Hands every entry to be written, in the file's order, to the visitor it is given.
  using Source = std::function<void(const LogSearchVisitor& escrever)>;

  // Each returns how many entries were written; writeFrom -1 when the stream failed on the way
  // (it stops there and the stream says so).
  static int64_t writeFrom(std::ostream& out, const Source& source, Format format,
                           bool comDocumentos);
  // Writes to a file; throws db::Error with a Portuguese message saying why when it cannot be
  // written (a folder that is missing or closed to the user, a full disk). The file is replaced
  // only once everything was written: a failure on the way, the source's included, leaves the
  // old file as it was (the source's error is thrown as it came).
  static int64_t writeFileFrom(const std::string& path, const Source& source, Format format,
                               bool comDocumentos);

  // The same for entries already read.
  static void write(std::ostream& out, const std::vector<LogSearchRow>& rows, Format format,
                    bool comDocumentos);
  static void writeFile(const std::string& path, const std::vector<LogSearchRow>& rows,
                        Format format, bool comDocumentos);
};

}  // namespace console
