#pragma once
// The three statements that apply a query's cached updates to the database: one for an inserted
// row, one for a modified row, one for a deleted row. Their parameters name fields: ":NOME" is
// the field's new value, ":OLD_NOME" its value as it was read from the database. A statement that
// holds only comments applies nothing (a cache that never reaches the database); an empty one is an
// error when a change of its kind is applied.

#include <string>
#include <vector>

namespace db {

enum class UpdateKind { Modify, Insert, Delete };

class UpdateSql {
public:
  UpdateSql() = default;
  UpdateSql(std::vector<std::string> modifySql, std::vector<std::string> insertSql,
            std::vector<std::string> deleteSql);

  const std::vector<std::string>& sql(UpdateKind kind) const;
  void setSql(UpdateKind kind, std::vector<std::string> lines);

  const std::vector<std::string>& modifySql() const { return sql(UpdateKind::Modify); }
  const std::vector<std::string>& insertSql() const { return sql(UpdateKind::Insert); }
  const std::vector<std::string>& deleteSql() const { return sql(UpdateKind::Delete); }
  void setModifySql(std::vector<std::string> lines) {
    setSql(UpdateKind::Modify, std::move(lines));
  }
  void setInsertSql(std::vector<std::string> lines) {
    setSql(UpdateKind::Insert, std::move(lines));
  }
  void setDeleteSql(std::vector<std::string> lines) {
    setSql(UpdateKind::Delete, std::move(lines));
  }

private:
  std::vector<std::string> statements_[3];
};

}  // namespace db
