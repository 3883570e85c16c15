#pragma once
// A small INI reader for the library's own files (its configuration and the translation file of
// the grids and dialogs). Sections and keys keep the order of the file; key lookup ignores case.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace session {

class IniFile {
public:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;  // key, value; in file order
  };

  // Parses INI text: "[name]" starts a section, "key=value" adds to it, lines starting with ';'
  // or '#' and blank lines are skipped, a leading UTF-8 byte order mark is ignored. Keys and
  // values are trimmed. Throws std::runtime_error naming the line for anything else (an entry
  // outside a section, a line without '=', an empty key, a section named twice).
  static IniFile parse(std::string_view text);
  // Reads and parses a file; throws std::runtime_error naming the file when it cannot be read or
  // parsed.
  static IniFile load(const std::filesystem::path& path);

  const std::vector<Section>& sections() const { return sections_; }
  const Section* section(std::string_view name) const;  // by name, ignoring case
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

private:
  std::vector<Section> sections_;
};

}  // namespace session
