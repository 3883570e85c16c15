#include "webapi/DataSetParaJSON.h"

#include "db/Query.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace webapi {

nlohmann::ordered_json dataSetParaJSON(db::Query& query) {
  using db::FieldType;
  struct Column {
    db::Field* field;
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
    std::string member = f.name();
    for (char& c : member) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    columns.push_back({&f, std::move(member)});
  }

  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  query.first();
  while (!query.eof()) {
    nlohmann::ordered_json row = nlohmann::ordered_json::object();
    for (const Column& c : columns) {
      const db::Variant v = c.field->value();
      if (v.isNull()) continue;
      switch (c.field->type()) {
        case FieldType::String: row[c.member] = v.toString(); break;
        case FieldType::Float: row[c.member] = v.toDouble(); break;
        case FieldType::Integer: row[c.member] = v.toInt(); break;
        case FieldType::DateTime: row[c.member] = v.toDateTime().format("yyyy-mm-dd hh:nn:ss"); break;
        default: break;
      }
    }
    list.push_back(std::move(row));
    query.next();
  }
  return list;
}

}  // namespace webapi
