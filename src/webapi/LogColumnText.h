#pragma once
// How a reply is written into a column of the integration log. A log row is read by people in
// the log viewer and travels through the database's text columns, which cannot hold a NUL byte
// (the text would end there) and need not hold a whole runaway reply.

#include <cstddef>
#include <string>

namespace webapi {

constexpr size_t kLogColumnLimitBytes = size_t{1} << 20;

// The text with every NUL byte written as "\u0000", then cut to its first kLogColumnLimitBytes
// (at a character boundary) followed by " [… cortado: N bytes]", N the bytes left out.
std::string logColumnText(std::string text);

}  // namespace webapi
