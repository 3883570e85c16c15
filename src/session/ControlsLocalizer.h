#pragma once
// Translations of the built-in texts of our grids and dialogs (column menus, "no data" notes,
// filter and search dialog captions), read from the optional file "traducaodevexpress.ini"
// beside the host's executable. The widgets ask it for each built-in text and keep their own
// text while it is inactive or has no translation.
//
// File format (UTF-8 INI): one section per language, named after it, in file order; the
// language index counts the sections from 0. Each entry is TEXT_ID=translated text:
//
//   [English]
//   GridNoDataInfoText=<No data to display>
//   [Português]
//   GridNoDataInfoText=<Nenhum dado para exibir>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace session {

class IniFile;

class ControlsLocalizer {
public:
  static constexpr const char* kFileName = "traducaodevexpress.ini";

  ControlsLocalizer();
  ~ControlsLocalizer();

  // Replaces the loaded languages with those of the file; the localizer becomes inactive.
  // Throws std::runtime_error when the file cannot be read or parsed (nothing changes then).
  void loadFromFile(const std::filesystem::path& path);
  void loadFromIni(const IniFile& ini);
  void clear();  // back to nothing loaded, inactive

  int languageCount() const;
  std::string languageName(int index) const;  // "" for an index out of range
  int languageIndex() const { return languageIndex_; }
  // Throws std::out_of_range for an index that the loaded file has no section for.
  void setLanguageIndex(int index);

  bool active() const { return active_; }
  // Activating needs a loaded language; throws std::logic_error otherwise.
  void setActive(bool active);

  // The text to show for a built-in text: its translation in the selected language while
  // active, else builtIn.
  std::string text(std::string_view id, std::string_view builtIn) const;

private:
  struct Language {
    std::string name;
    std::vector<std::pair<std::string, std::string>> texts;
  };
  std::vector<Language> languages_;
  int languageIndex_ = 0;
  bool active_ = false;
};

}  // namespace session
