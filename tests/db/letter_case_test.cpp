// Letter case of UTF-8 text as the database's UPPER and LOWER give it: ASCII and the accented
// letters of Latin-1 change case, everything else stays, so a typed text compares with
// UPPER(column) alike on every backend and in every window.

#include "db/LetterCase.h"

#include <gtest/gtest.h>

namespace {

using db::LetterCase;

TEST(LetterCaseTest, ChangesTheCaseOfPortugueseLetters) {
  EXPECT_EQ(LetterCase::upper("ação à vista, pêssego, maçã, ônibus, útil, nº"),
            "AÇÃO À VISTA, PÊSSEGO, MAÇÃ, ÔNIBUS, ÚTIL, Nº");
  EXPECT_EQ(LetterCase::lower("AÇÃO À VISTA, PÊSSEGO, MAÇÃ, ÔNIBUS, ÚTIL"),
            "ação à vista, pêssego, maçã, ônibus, útil");
  // Every letter of Latin-1 from à to þ and back; ÷ and × are not letters.
  EXPECT_EQ(LetterCase::upper("àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþ"),
            "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ÷ØÙÚÛÜÝÞ");
  EXPECT_EQ(LetterCase::lower("ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞ"),
            "àáâãäåæçèéêëìíîïðñòóôõö×øùúûüýþ");
}

TEST(LetterCaseTest, LeavesOtherCharactersAsTheyAre) {
  // ß has no upper case of one letter and ÿ's is outside Latin-1: both stay, as do Greek letters,
  // the euro sign and a cut or stray UTF-8 sequence.
  EXPECT_EQ(LetterCase::upper("straße ÿ αβγ 10€"), "STRAßE ÿ αβγ 10€");
  EXPECT_EQ(LetterCase::upper("a\xC3"), "A\xC3");
  EXPECT_EQ(LetterCase::upper("\xA7z"), "\xA7Z");
  EXPECT_EQ(LetterCase::lower(""), "");
}

}  // namespace
