// ASCII letter case and blanks: SQL words and names change case, UTF-8 letters pass unchanged.

#include "db/AsciiText.h"

#include <gtest/gtest.h>

namespace {

using db::AsciiText;

TEST(AsciiTextTest, ChangesTheCaseOfAsciiLettersOnly) {
  EXPECT_EQ(AsciiText::upper("select nvl(a_1, 'x') from dual"), "SELECT NVL(A_1, 'X') FROM DUAL");
  EXPECT_EQ(AsciiText::lower("KOVRA_MAT.Integracao_Log"), "kovra_mat.integracao_log");
  // The bytes of "ação" are not ASCII letters: they stay as they are.
  EXPECT_EQ(AsciiText::upper("ação"), "AçãO");
  EXPECT_EQ(AsciiText::lower("AÇÃO"), "aÇÃo");
  EXPECT_EQ(AsciiText::upper(""), "");
}

TEST(AsciiTextTest, ComparesWithoutRegardToAsciiCase) {
  EXPECT_TRUE(AsciiText::equalsIgnoringCase("Data_Base", "DATA_BASE"));
  EXPECT_FALSE(AsciiText::equalsIgnoringCase("Data_Base", "Data_Bas"));
  EXPECT_FALSE(AsciiText::equalsIgnoringCase("ação", "AÇÃO"));
  EXPECT_FALSE(AsciiText::equalsIgnoringCase("A@", "a`"));  // neighbours of the letters
}

TEST(AsciiTextTest, ComparesAPrefixWithoutRegardToAsciiCase) {
  EXPECT_TRUE(AsciiText::startsWithIgnoringCase("begin x; end;", "BEGIN"));
  EXPECT_TRUE(AsciiText::startsWithIgnoringCase("Begin", "BEGIN"));
  EXPECT_TRUE(AsciiText::startsWithIgnoringCase("x", ""));
  EXPECT_FALSE(AsciiText::startsWithIgnoringCase("BEGI", "BEGIN"));
  EXPECT_FALSE(AsciiText::startsWithIgnoringCase(" BEGIN", "BEGIN"));
  EXPECT_FALSE(AsciiText::startsWithIgnoringCase("ação", "AÇ"));
}

TEST(AsciiTextTest, TrimsAsciiWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(AsciiText::trim(" \t\r\n\v\f valor  com  espaços \r\n"), "valor  com  espaços");
  EXPECT_EQ(AsciiText::trim(" \t "), "");
  EXPECT_EQ(AsciiText::trim("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is not ASCII
}

}  // namespace
