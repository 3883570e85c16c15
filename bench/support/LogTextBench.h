#pragma once
// What the log text benchmarks of both host backends share: a log entry's documents of about
// 1 kB, written in the SQL that SQLite and PostgreSQL both read; the measured loops of the first
// search after entries were written, of a search narrowed to one day against a plain scan of
// that day, of browsing a long period with no text, and of one INSERIR_LOG of 1 kB with and
// without the text index kept.
//
// The log they search: 1,000,000 entries over the 100 days before kNow, 10,000 a day, ids in
// the order of their times; entry i is of resource 1 + i % 13 and its document names order i,
// lot "L" + i % 5000 and one of three routines.

#include "console/logsearch/LogSearch.h"

#include "db/Connection.h"
#include "db/DateTime.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

namespace logtextbench {

inline constexpr int kEntries = 1000000;
inline const db::DateTime kNow = db::DateTime::fromCivil({2024, 5, 15, 10, 30, 0, 0});

// The INSERT's column list and, for a row number `i` (an SQL expression), its values other than
// the id and the two dates: JSON_ENVIO of about 900 bytes, JSON_RETORNO, MENSAGEM_RETORNO.
extern const char* const kEntryColumns;  // ID_INTEGRACAO_RECURSO .. RESOLVE_INTEGRACAO
std::string entryValues(const std::string& i);

// The day 50 days before kNow (about 10,000 entries).
db::DateTime dayStart();
db::DateTime dayEnd();

// The time of one search for a text entry 777,777 holds, in milliseconds: run right after the
// million entries were written, the first search of the program.
double timeFirstSearch(db::Connection& session);

// Each iteration writes `count` new entries (not timed: `write`), then times the first search
// for a text one of them holds, then deletes them (not timed: `erase`). `write` gets the first
// new id; it returns the text to search for.
void measureFirstSearch(benchmark::State& state, db::Connection& session, int count,
                        const std::function<std::string(int64_t first)>& write,
                        const std::function<void(int64_t first)>& erase);

// Each iteration reads every entry of the day with its documents (the baseline), then runs the
// search for `texto` within that day; counters scan_ms, search_ms and ratio.
void measureNarrowedAgainstDayScan(benchmark::State& state, db::Connection& session,
                                   const std::string& texto);

// Each iteration reads the 1,001 newest entries by the log's key (the baseline), then runs the
// search with no text over the 100 days (the newest 1,000); counters newest_ms, browse_ms, ratio.
void measureBrowseLongPeriod(benchmark::State& state, db::Connection& session);

// Each iteration runs 100 INSERIR_LOG of 1 kB through `without` (the text index not kept: the
// baseline), then 100 through `with`; counters without_ms, with_ms and ratio.
void measureInserirLog(benchmark::State& state, db::Connection& with, db::Connection& without);

}  // namespace logtextbench
