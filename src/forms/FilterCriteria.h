#pragma once
// The rows of the filter builder's criteria table: how a row joins the previous one, the field,
// the operator and one or two values, all as typed. A browse window remembers the last confirmed
// criteria in one of these tables so the next filter dialog starts from them; the rows live in
// memory only and never reach the database.

#include <string>
#include <vector>

namespace forms {

struct CriterioRow {
  std::string CONECTOR;  // "E" or "OU"; ignored on the first row
  std::string CAMPO;
  std::string OPERADOR;
  std::string VALOR1;
  std::string VALOR2;

  friend bool operator==(const CriterioRow&, const CriterioRow&) = default;
};

class FilterCriteria {
public:
  // Opening an open table keeps its rows; opening a closed one starts it empty.
  void open();
  // Forgets every row.
  void close();
  bool active() const { return active_; }

  const std::vector<CriterioRow>& rows() const { return rows_; }
  int rowCount() const { return int(rows_.size()); }
  void append(CriterioRow row);
  // Empties the table and copies every row of `source`, in order (the table is opened first).
  void copyFrom(const FilterCriteria& source);

private:
  bool active_ = false;
  std::vector<CriterioRow> rows_;
};

}  // namespace forms
