#include "ScriptedConnection.h"

#include "db/Error.h"

namespace dbtest {

namespace {

class TableResult : public db::ResultSet {
public:
  explicit TableResult(ScriptedConnection::Table t) : table_(std::move(t)) {}
  const std::vector<db::ColumnInfo>& columns() const override { return table_.columns; }
  bool next() override { return ++row_ < int(table_.rows.size()); }
  db::CellView cell(int column) const override {
    const db::Variant& v = table_.rows[size_t(row_)][size_t(column)];
    db::CellView c;
    switch (v.type()) {
      case db::VariantType::Null: break;
      case db::VariantType::Bool:
      case db::VariantType::Integer:
        c.kind = db::CellView::Kind::Integer;
        c.integer = v.toInt();
        break;
      case db::VariantType::Float:
      case db::VariantType::DateTime:
        c.kind = db::CellView::Kind::Float;
        c.real = v.toDouble();
        break;
      case db::VariantType::String:
        c.kind = db::CellView::Kind::Text;
        c.bytes = v.blobBytes();
        break;
      case db::VariantType::Blob:
        c.kind = db::CellView::Kind::Blob;
        c.bytes = v.blobBytes();
        break;
    }
    return c;
  }

private:
  ScriptedConnection::Table table_;
  int row_ = -1;
};

}  // namespace

std::unique_ptr<db::ResultSet> ScriptedConnection::query(const db::Statement& st) {
  statements.push_back(st);
  if (!failWith.empty()) throw db::Error(failWith);
  return std::make_unique<TableResult>(result);
}

int64_t ScriptedConnection::execute(const db::Statement& st) {
  statements.push_back(st);
  if (!failWith.empty()) throw db::Error(failWith);
  return 1;
}

}  // namespace dbtest
