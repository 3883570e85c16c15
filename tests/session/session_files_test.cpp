// The library's own files: its configuration and the translation file of the grids and dialogs.
#include "session/ControlsLocalizer.h"
#include "session/IniFile.h"
#include "session/LibrarySettings.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

using session::ControlsLocalizer;
using session::IniFile;
using session::LibrarySettings;

namespace {

// Binary mode keeps line ends as written, and the temporary stream is closed before the caller
// reads the file.
void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Gives the parser's message, or an empty text if parsing succeeds, which then fails the caller's
// comparison.
std::string parseError(const std::string& text) {
  try {
    IniFile::parse(text);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(IniFile, ReadsSectionsAndKeysInOrderIgnoringCaseOfNames) {
  // The text begins with a UTF-8 byte order mark, which must not hide the comment behind it.
  // Blanks around names and values are dropped, so " a = 1 " gives a and 1, and B=x=y is split at
  // its first equals sign.
  IniFile ini = IniFile::parse(
      "\xEF\xBB\xBF; comment\r\n[First]\r\n a = 1 \r\n# note\r\nB=x=y\r\n\r\n[Second]\r\n");
  // Second has no keys but still counts as a section.
  ASSERT_EQ(ini.sections().size(), 2u);
  EXPECT_EQ(ini.sections()[0].name, "First");
  EXPECT_EQ(ini.value("first", "A"), "1");
  EXPECT_EQ(ini.value("FIRST", "b"), "x=y");
  // A missing key and a missing section both give nullopt, which differs from a key with an empty
  // value.
  EXPECT_EQ(ini.value("Second", "a"), std::nullopt);
  EXPECT_EQ(ini.value("Third", "a"), std::nullopt);
}

// Blank lines count towards the line number: in the second case the bad line is the third. A key's
// name may be shown, its value may not. [a] repeats [A] because names ignore case.
TEST(IniFile, NamesTheLineOfAnErrorWithoutRepeatingItsValue) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"key=secret", "linha 1: chave 'key' fora de uma seção"},
      {"[A]\n\nsecret", "linha 3: linha sem '='"},
      {"[A]\n=secret", "linha 2: chave vazia"},
      {"[A]\n[a]", "linha 2: seção [a] repetida"},
      {"[A", "linha 1: seção sem ']'"},
  };
  for (const auto& c : cases) {
    std::string message = parseError(c.text);
    EXPECT_EQ(message, c.expected) << c.text;
    EXPECT_EQ(message.find("secret"), std::string::npos);
  }
}

TEST(LibrarySettings, ReadsTheDatabaseSectionAndKeepsDefaultsForTheRest) {
  test::TempDir dir;
  writeFile(dir.path() / "integracao.ini",
            "[Database]\nServerName=KOVRA_PROD\nUserName=ERP\nRolePassword=r0le\n");
  LibrarySettings s = LibrarySettings::load(dir.path() / "integracao.ini");
  EXPECT_EQ(s.serverName, "KOVRA_PROD");
  EXPECT_EQ(s.userName, "ERP");
  // The section has no password, so the default stays.
  EXPECT_EQ(s.password, "");
  EXPECT_EQ(s.rolePassword, "r0le");

  // A file that does not exist is no error and gives the defaults, among them 30000 milliseconds
  // for the connect time-out.
  LibrarySettings missing = LibrarySettings::load(dir.path() / "none.ini");
  EXPECT_EQ(missing.rolePassword, "");
  EXPECT_EQ(missing.apiConnectTimeoutMs, 30000);
}

// The file holds seconds and the setting milliseconds, so 5 becomes 5000. Zero, negative numbers,
// fractions, text and 3601 are refused. An empty value is refused too and does not fall back to
// the default.
TEST(LibrarySettings, ConnectTimeOutOfTheApiClientIsWholeSeconds) {
  test::TempDir dir;
  writeFile(dir.path() / "a.ini", "[VizodiruRID]\nConnectTimeout=5\n");
  EXPECT_EQ(LibrarySettings::load(dir.path() / "a.ini").apiConnectTimeoutMs, 5000);
  for (const char* bad : {"0", "abc", "2.5", "-1", "3601", ""}) {
    writeFile(dir.path() / "b.ini", std::string("[VizodiruRID]\nConnectTimeout=") + bad + "\n");
    EXPECT_THROW(LibrarySettings::load(dir.path() / "b.ini"), std::runtime_error) << bad;
  }
}

TEST(LibrarySettings, TheConsolesRefreshIsWholeSecondsOrNone) {
  test::TempDir dir;
  EXPECT_EQ(LibrarySettings::load(dir.path() / "none.ini").consoleRefreshSeconds, 30);
  for (const char* good : {"0", "5", "86400"}) {
    writeFile(dir.path() / "a.ini", std::string("[Console]\nAtualizarSegundos=") + good + "\n");
    EXPECT_EQ(LibrarySettings::load(dir.path() / "a.ini").consoleRefreshSeconds, std::stoi(good));
  }
  for (const char* bad : {"-1", "abc", "2.5", "86401", ""}) {
    writeFile(dir.path() / "b.ini", std::string("[Console]\nAtualizarSegundos=") + bad + "\n");
    EXPECT_THROW(LibrarySettings::load(dir.path() / "b.ini"), std::runtime_error) << bad;
  }
}

TEST(LibrarySettings, FindsTheFileThroughTheEnvironmentOrBesideTheHost) {
  const char* saved = std::getenv(LibrarySettings::kPathVariable);
  // Copied before the variable is changed, since the pointer from getenv may not stay valid. At
  // the end the variable is set again or removed, so later tests find the environment as it was.
  std::string restore = saved ? saved : "";
  ::unsetenv(LibrarySettings::kPathVariable);
  EXPECT_EQ(LibrarySettings::configPath("/opt/erp"), "/opt/erp/integracao.ini");
  ::setenv(LibrarySettings::kPathVariable, "/etc/ic/console.ini", 1);
  // The variable holds the path of the file itself, and the host's folder then plays no part.
  EXPECT_EQ(LibrarySettings::configPath("/opt/erp"), "/etc/ic/console.ini");
  if (saved) ::setenv(LibrarySettings::kPathVariable, restore.c_str(), 1);
  else ::unsetenv(LibrarySettings::kPathVariable);
}

TEST(LibrarySettings, ABrokenFileFailsWithoutShowingItsSecrets) {
  test::TempDir dir;
  writeFile(dir.path() / "c.ini", "[Database]\nRolePassword=s3cr3t\nPassword s3cr3t\n");
  try {
    LibrarySettings::load(dir.path() / "c.ini");
    // Reached when load does not throw; FAIL returns from the test and is not caught below.
    FAIL() << "a broken file must fail";
  } catch (const std::runtime_error& e) {
    // The message must lead to the third line by its number, since the line's content is a secret
    // and cannot be shown.
    EXPECT_NE(std::string(e.what()).find("linha 3"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos) << e.what();
  }
}

TEST(ControlsLocalizer, TranslatesFromTheSelectedLanguageWhileActive) {
  test::TempDir dir;
  writeFile(dir.path() / ControlsLocalizer::kFileName,
            "[English]\nNoData=<No data>\n[Português]\nNoData=<Sem dados>\nFilter=Filtrar\n");
  ControlsLocalizer loc;
  loc.loadFromFile(dir.path() / ControlsLocalizer::kFileName);
  EXPECT_EQ(loc.languageCount(), 2);
  EXPECT_EQ(loc.languageName(1), "Português");
  // Loading alone changes no text: until the localizer is active, the caller's own text comes
  // back.
  EXPECT_EQ(loc.text("NoData", "<No data to display>"), "<No data to display>");  // inactive

  // Languages count from 0 in file order, so 1 selects the second section.
  loc.setLanguageIndex(1);
  loc.setActive(true);
  EXPECT_EQ(loc.text("NoData", "x"), "<Sem dados>");
  // A key the language lacks falls back to the text given by the caller.
  EXPECT_EQ(loc.text("Unknown", "built-in"), "built-in");

  // With two languages the highest index is 1. The refused call leaves the earlier choice in
  // place.
  EXPECT_THROW(loc.setLanguageIndex(2), std::out_of_range);
  EXPECT_EQ(loc.languageIndex(), 1);
}

TEST(ControlsLocalizer, ABadFileChangesNothing) {
  test::TempDir dir;
  writeFile(dir.path() / "bad.ini", "[English]\nbroken line\n");
  ControlsLocalizer loc;
  EXPECT_THROW(loc.loadFromFile(dir.path() / "bad.ini"), std::runtime_error);
  // Unlike the configuration, a translation file that is missing is an error for loadFromFile.
  EXPECT_THROW(loc.loadFromFile(dir.path() / "missing.ini"), std::runtime_error);
  EXPECT_EQ(loc.languageCount(), 0);
  // With no language loaded there is nothing to translate from, so switching on is refused and the
  // localizer stays inactive.
  EXPECT_THROW(loc.setActive(true), std::logic_error);
  EXPECT_FALSE(loc.active());
}

}  // namespace
