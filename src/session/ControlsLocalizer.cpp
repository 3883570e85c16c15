/*
 * Keeps the sections of an INI file as languages and answers text lookups from the selected one.
 * Loading and clearing reset the index to 0 and switch translation off, so a caller loads, selects
 * an index, then activates. While active_ is true, languages_ is not empty and languageIndex_ is
 * within it, which lets text() index without a check.
 */
#include "session/ControlsLocalizer.h"

#include "session/IniFile.h"

#include <stdexcept>

namespace session {

ControlsLocalizer::ControlsLocalizer() = default;
ControlsLocalizer::~ControlsLocalizer() = default;

void ControlsLocalizer::loadFromFile(const std::filesystem::path& path) {
  loadFromIni(IniFile::load(path));
}

void ControlsLocalizer::loadFromIni(const IniFile& ini) {
  std::vector<Language> languages;
  for (const auto& section : ini.sections()) languages.push_back({section.name, section.entries});
  languages_ = std::move(languages);
  languageIndex_ = 0;
  active_ = false;
}

void ControlsLocalizer::clear() {
  languages_.clear();
  languageIndex_ = 0;
  active_ = false;
}

int ControlsLocalizer::languageCount() const { return int(languages_.size()); }

std::string ControlsLocalizer::languageName(int index) const {
  if (index < 0 || index >= languageCount()) return {};
  return languages_[size_t(index)].name;
}

void ControlsLocalizer::setLanguageIndex(int index) {
  if (index < 0 || index >= languageCount())
    throw std::out_of_range("o arquivo de tradução não tem o idioma de índice " +
                            std::to_string(index) + " (tem " + std::to_string(languageCount()) +
                            ")");
  languageIndex_ = index;
}

void ControlsLocalizer::setActive(bool active) {
  if (active && languages_.empty()) throw std::logic_error("nenhum arquivo de tradução carregado");
  active_ = active;
}

// Ids are compared exactly, case included, and the first match wins if an id is repeated. An entry
// with an empty value returns empty text, not builtIn.
std::string ControlsLocalizer::text(std::string_view id, std::string_view builtIn) const {
  if (active_) {
    for (const auto& [key, value] : languages_[size_t(languageIndex_)].texts)
      if (key == id) return value;
  }
  return std::string(builtIn);
}

}  // namespace session
