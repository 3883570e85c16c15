#pragma once
// The rows of the benchmarks that open, paint or print a large dataset: one table of generated
// rows in a stand-in database in memory, with the host's routines (the permission functions).
// Each (table, row count) is made once, on first use, and kept for the run; "Data_Base" adopts
// the session of the one in use.

#include <string>

namespace bench {

class BenchRows {
public:
  struct Table {
    std::string name;     // as the statements name it, e.g. "KOVRA_MAT.ABATE_LOTE"
    std::string columns;  // the column list of its CREATE TABLE
    std::string rowOfI;   // the SELECT list of row i (1 to the row count)
  };

  // Makes "Data_Base" the table's database with `count` rows.
  static void use(const Table& table, int count);
};

}  // namespace bench
