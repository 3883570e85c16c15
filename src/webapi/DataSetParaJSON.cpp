#include "webapi/DataSetParaJSON.h"

#include "db/AsciiText.h"
#include "db/Query.h"
#include "webapi/Utf8Text.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace webapi {

nlohmann::ordered_json dataSetParaJSON(db::Query& query) {
  using db::FieldType;
  using Json = nlohmann::ordered_json;
  struct Column {
    db::Field* field;
    FieldType type;
    std::string member;
  };
  // Only the kinds the API takes; the rest never reaches the document.
  std::vector<Column> columns;
  for (int i = 0; i < query.fieldCount(); ++i) {
    db::Field& f = query.field(i);
    const FieldType t = f.type();
    if (t != FieldType::String && t != FieldType::Float && t != FieldType::Integer &&
        t != FieldType::DateTime)
      continue;
    std::string member = db::AsciiText::lower(f.name());
    columns.push_back({&f, t, std::move(member)});
  }

  Json list = Json::array();
  auto& rows = *list.get_ptr<Json::array_t*>();
  rows.reserve(static_cast<size_t>(query.recordCount()));
  query.first();
  while (!query.eof()) {
    Json row = Json::object();
    // Members go straight to the end of the object: each column is added once, in order, so the
    // name lookup of operator[] would only cost time.
    auto& members = static_cast<Json::object_t::Container&>(*row.get_ptr<Json::object_t*>());
    members.reserve(columns.size());
    for (const Column& c : columns) {
      const db::Variant v = c.field->value();
      if (v.isNull()) continue;
      switch (c.type) {
        // The database may hold bytes that are not UTF-8 (text written in another encoding): the
        // document must stay valid JSON, so they are repaired as the replies are.
        case FieldType::String: {
          std::string text = v.toString();
          makeValidUtf8(text);
          members.emplace_back(c.member, std::move(text));
          break;
        }
        case FieldType::Float: members.emplace_back(c.member, v.toDouble()); break;
        case FieldType::Integer: members.emplace_back(c.member, v.toInt()); break;
        case FieldType::DateTime:
          members.emplace_back(c.member, v.toDateTime().format("yyyy-mm-dd hh:nn:ss"));
          break;
        default: break;
      }
    }
    rows.push_back(std::move(row));
    query.next();
  }
  return list;
}

}  // namespace webapi
