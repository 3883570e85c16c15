#pragma once
// The listing of slaughter lots of the companies a user chooses: the multi-select search lists
// the companies, the ticked ones make the statement, and the listing report shows the lots in
// its preview (print or save as PDF from there).

#include <string>
#include <vector>

namespace hostwin {

class LotesPorEmpresa {
public:
  // Asks for the companies and previews the listing; nothing when the user cancels or ticks none.
  static void run();
  // The statement of the lots of the given company codes (texts of whole numbers, as the search
  // returns them). Throws std::invalid_argument for a code that is not a whole number.
  static std::vector<std::string> statement(const std::vector<std::string>& companies);
  // The multi-select search's statement: every company, each with its tick column SEL.
  static const char* const kCompanies;
};

}  // namespace hostwin
