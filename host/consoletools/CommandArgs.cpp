/*
 * Sorts the arguments in one pass: a word without "--" is the folder, a name in `flags` stands
 * alone, a name in `valued` takes the next word. The folder may come anywhere, but exactly one is
 * needed.
 */
#include "CommandArgs.h"

#include <stdexcept>

namespace host {

CommandArgs::CommandArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                         const std::set<std::string>& flags) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      if (!folder_.empty()) throw std::invalid_argument("unexpected argument '" + a + "'");
      folder_ = a;
      continue;
    }
    const std::string name = a.substr(2);
    if (flags.count(name)) {
      flags_.insert(name);
    } else if (valued.count(name)) {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " takes a value");
      // The next word is taken as it is, so "--text --json" searches for "--json". emplace leaves
      // an existing value alone and reports the repeat.
      if (!values_.emplace(name, args[++i]).second) throw std::invalid_argument(a + " given twice");
    } else {
      throw std::invalid_argument("unknown option " + a);
    }
  }
  if (folder_.empty()) throw std::invalid_argument("the database folder is missing");
}

std::optional<std::string> CommandArgs::value(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<long long> CommandArgs::number(const std::string& name) const {
  const std::optional<std::string> text = value(name);
  if (!text) return std::nullopt;
  size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(*text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // "12x" gives used 2 against size 3 and is refused.
  if (used == 0 || used != text->size())
    throw std::invalid_argument("--" + name + " takes a whole number");
  return v;
}

}  // namespace host
