/*
 * Reads INI text into an ordered list of sections, each with its ordered entries. load() reads the
 * whole file and hands it to parse(), which walks it line by line and adds each entry to the
 * section opened last. Parsing stops at the first bad line, and load() puts the file name in front
 * of that message. The result is built in a local object, so a failed parse returns nothing
 * partial.
 */
#include "session/IniFile.h"

#include "db/AsciiText.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace session {
namespace {

// The line number passed in counts from 1 and includes blank and comment lines, so it matches what
// an editor shows.
[[noreturn]] void fail(int line, const std::string& what) {
  throw std::runtime_error("linha " + std::to_string(line) + ": " + what);
}

}  // namespace

IniFile IniFile::parse(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  IniFile ini;
  int lineNo = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = db::AsciiText::trim(text.substr(pos, end - pos));
    // Steps over the line break. At the last line without one, pos becomes size + 1 and the loop
    // ends.
    pos = end + 1;
    ++lineNo;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // A lone "[" fails here, because its last character is not "]". The line therefore has at
      // least two characters when substr takes size - 2.
      if (line.back() != ']') fail(lineNo, "seção sem ']'");
      std::string name(db::AsciiText::trim(line.substr(1, line.size() - 2)));
      if (name.empty()) fail(lineNo, "seção sem nome");
      // The lookup ignores case, so [English] and [ENGLISH] count as the same section.
      if (ini.section(name)) fail(lineNo, "seção [" + name + "] repetida");
      ini.sections_.push_back(Section{std::move(name), {}});
      continue;
    }
    // Only the first "=" separates: "a=b=c" gives key "a" and value "b=c". An empty value is
    // accepted, an empty key is not.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) fail(lineNo, "linha sem '='");
    std::string key(db::AsciiText::trim(line.substr(0, eq)));
    if (key.empty()) fail(lineNo, "chave vazia");
    if (ini.sections_.empty()) fail(lineNo, "chave '" + key + "' fora de uma seção");
    // Repeated keys are not refused; both entries are kept in order.
    ini.sections_.back().entries.emplace_back(
        std::move(key), std::string(db::AsciiText::trim(line.substr(eq + 1))));
  }
  return ini;
}

IniFile IniFile::load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("não foi possível ler o arquivo \"" + path.string() + "\"");
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw std::runtime_error("erro de leitura no arquivo \"" + path.string() + "\"");
  try {
    // An empty file is not an error: it gives an IniFile without sections.
    return parse(content.str());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("arquivo \"" + path.string() + "\", " + e.what());
  }
}

// The pointer refers to an element of this object's own list, so it must not outlive the IniFile.
const IniFile::Section* IniFile::section(std::string_view name) const {
  for (const auto& s : sections_)
    if (db::AsciiText::equalsIgnoringCase(s.name, name)) return &s;
  return nullptr;
}

std::optional<std::string> IniFile::value(std::string_view sectionName,
                                          std::string_view key) const {
  const Section* s = section(sectionName);
  if (!s) return std::nullopt;
  // The first matching entry wins when a key is repeated within the section.
  for (const auto& [k, v] : s->entries)
    if (db::AsciiText::equalsIgnoringCase(k, key)) return v;
  return std::nullopt;
}

}  // namespace session
