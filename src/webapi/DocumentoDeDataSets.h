#pragma once
// The text of a document whose members are lists of query rows, written straight from the rows.
// Large lists (tens of thousands of rows) never become a document tree: building such a tree and
// freeing it cost more than writing the text, and it held about twice the text's size in memory.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {
class Query;
}

namespace webapi {

// One member of the document: its name and the open query whose rows make its list.
using MembroDataSet = std::pair<std::string_view, db::Query*>;

// The same text as JsonWriter::write of an object whose members are dataSetParaJSON of each
// query, in the given order. Each query is left after its last row.
std::string documentoDeDataSets(const std::vector<MembroDataSet>& membros);

}  // namespace webapi
