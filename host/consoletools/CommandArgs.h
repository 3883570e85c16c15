#pragma once
// The options of the console commands: `DIR` first, then `--name value` pairs and `--flag`s.
// Unknown options, a missing value and a repeated option are usage errors.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host {

class CommandArgs {
public:
  // `valued`: options that take a value; `flags`: options without one. Throws std::invalid_argument
  // with the text to print.
  CommandArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
              const std::set<std::string>& flags);

  const std::string& folder() const { return folder_; }
  bool flag(const std::string& name) const { return flags_.count(name) > 0; }
  std::optional<std::string> value(const std::string& name) const;
  // A whole number; throws std::invalid_argument naming the option when it is not one.
  std::optional<long long> number(const std::string& name) const;

private:
  std::string folder_;
  std::map<std::string, std::string> values_;
  std::set<std::string> flags_;
};

}  // namespace host
