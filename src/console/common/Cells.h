#pragma once
// Reading the cells of a db::ResultSet into plain values: the console's own statements read
// their rows through a cursor, without a dataset in between.

#include "db/Connection.h"
#include "db/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace console::cells {

// Null reads as empty; a number as its shortest text.
std::string text(const db::CellView& cell);
// Null reads as nullopt; a text is converted when it holds a number.
std::optional<int64_t> integer(const db::CellView& cell);
// A number, whole or with a fraction (a FREQUENCIA of 7.5 minutes), as the backend types it; Null
// reads as nullopt.
std::optional<double> number(const db::CellView& cell);
// A date and time as the database hands it (days since 30/12/1899); Null reads as nullopt.
std::optional<db::DateTime> dateTime(const db::CellView& cell);

}  // namespace console::cells
