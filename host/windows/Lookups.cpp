/*
 * Turns a lookup definition into a call on one of three shared dialog objects, chosen by its
 * variant. Variant 1 gets its SQL lines and settings through members before Open, while 2 and 5
 * get one joined text and their settings as arguments.
 */
#include "Lookups.h"

#include "forms/PesquisaGlobal.h"
#include "forms/PesquisaGlobal2.h"
#include "forms/PesquisaGlobal5.h"

#include <stdexcept>

namespace hostwin {
namespace {

// Line breaks go between the lines and not after the last: "A" and "B" give "A\nB", and no lines
// give an empty text.
std::string joined(const std::vector<std::string>& lines) {
  std::string sql;
  for (const std::string& line : lines) sql += (sql.empty() ? "" : "\n") + line;
  return sql;
}

constexpr int kContendo2 = 1;  // "Contendo" is the first operator of variant 2 ...
constexpr int kContendo5 = 3;  // ... and the third of variant 5

}  // namespace

db::Variant runLookup(const Lookup& lookup) {
  switch (lookup.variant) {
    case 1: {
      forms::TF_PesquisaGlobal& dialog = *forms::F_PesquisaGlobal;
      dialog.Query.setSql(lookup.sql);
      dialog.ResultField = lookup.resultField;
      dialog.WordSearch = true;
      return dialog.Open();
    }
    case 2:
      return forms::F_PesquisaGlobal2->Open(joined(lookup.sql), lookup.resultField,
                                            lookup.defaultField, kContendo2, forms::pgWordSearch);
    case 5:
      return forms::F_PesquisaGlobal5->Open(joined(lookup.sql), lookup.resultField,
                                            lookup.defaultField, kContendo5, forms::pgWordSearch);
    // Variant 0, a field without a lookup, ends here too, so callers must test the variant first.
    default: throw std::logic_error("a lookup without a search dialog");
  }
}

}  // namespace hostwin
