/*
 * Keeps the three statements in one array indexed by the value of UpdateKind, so the array's size
 * and order follow that enum: Modify 0, Insert 1, Delete 2.
 */
#include "db/UpdateSql.h"

namespace db {

UpdateSql::UpdateSql(std::vector<std::string> modifySql, std::vector<std::string> insertSql,
                     std::vector<std::string> deleteSql) {
  statements_[int(UpdateKind::Modify)] = std::move(modifySql);
  statements_[int(UpdateKind::Insert)] = std::move(insertSql);
  statements_[int(UpdateKind::Delete)] = std::move(deleteSql);
}

const std::vector<std::string>& UpdateSql::sql(UpdateKind kind) const {
  return statements_[int(kind)];
}

void UpdateSql::setSql(UpdateKind kind, std::vector<std::string> lines) {
  statements_[int(kind)] = std::move(lines);
}

}  // namespace db
