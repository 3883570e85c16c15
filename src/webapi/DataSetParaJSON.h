#pragma once
// Rows of an open query as a JSON list of objects, the way the slaughter-data API takes them.

#include <nlohmann/json_fwd.hpp>

namespace db {
class Query;
}

namespace webapi {

// One object per row from the first to the last (the query is left after its last row). Each
// column gives a member named as the column in lower case: text as a string, numbers as numbers,
// dates as "yyyy-mm-dd hh:nn:ss". Null values are left out, and so are columns of any other kind
// (long texts, binary data).
nlohmann::ordered_json dataSetParaJSON(db::Query& query);

}  // namespace webapi
