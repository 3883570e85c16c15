/*
 * Pins down the exact text the JSON writer produces: CR LF line ends, two spaces per level, no
 * space after the colon, plain decimal numbers and its escaping rules. Most tests build a document
 * tree and compare the result of write with a literal. Others call the append functions directly,
 * read the text back with the parser, or use long lists and many string lengths to reach paths
 * that short samples would miss.
 */
#include "webapi/JsonWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;
using webapi::JsonWriter;

namespace {

// The ordered document type keeps members in the order they were added, which the expected text
// depends on. Whole doubles lose their fraction (17.0 gives 17), and empty lists and objects stay
// on one line.
TEST(JsonWriter, WholeDocumentInTheReadableLayout) {
  ordered_json doc;
  doc["lote_abate"] = ordered_json::array();
  doc["lote_abate"].push_back({{"id_lote_abate", 17.0}, {"data", "2024-05-03 00:00:00"}});
  doc["lote_abate"].push_back({{"id_lote_abate", 18.0}});
  doc["vazio"] = ordered_json::array();
  doc["objeto_vazio"] = ordered_json::object();
  doc["aninhado"] = {{"a", {{"b", true}}}, {"c", false}};

  const std::string expected =
      "{\r\n"
      "  \"lote_abate\":[\r\n"
      "    {\r\n"
      "      \"id_lote_abate\":17,\r\n"
      "      \"data\":\"2024-05-03 00:00:00\"\r\n"
      "    },\r\n"
      "    {\r\n"
      "      \"id_lote_abate\":18\r\n"
      "    }\r\n"
      "  ],\r\n"
      "  \"vazio\":[],\r\n"
      "  \"objeto_vazio\":{},\r\n"
      "  \"aninhado\":{\r\n"
      "    \"a\":{\r\n"
      "      \"b\":true\r\n"
      "    },\r\n"
      "    \"c\":false\r\n"
      "  }\r\n"
      "}";
  EXPECT_EQ(JsonWriter::write(doc), expected);
}

TEST(JsonWriter, EmptyAndScalarDocuments) {
  EXPECT_EQ(JsonWriter::write(ordered_json::object()), "{}");
  EXPECT_EQ(JsonWriter::write(ordered_json::array()), "[]");
  // The explicit array() is needed to make the intent plain: a braced list may become an object or
  // an array depending on its contents.
  EXPECT_EQ(JsonWriter::write(ordered_json::array({1, "a"})), "[\r\n  1,\r\n  \"a\"\r\n]");
  EXPECT_EQ(JsonWriter::write(ordered_json(nullptr)), "null");
}

// The weighings document is written a text at a time into one long string: appending must use
// the room the string already has, not grow the whole document for each text.
TEST(JsonWriter, AppendingToALongDocumentUsesItsRoom) {
  // Starts with 1048576 characters and at least 4096 to spare. The two calls add 9 and 4
  // characters, so neither needs more room; a changed data pointer or capacity would reveal a
  // reallocation.
  std::string out(1 << 20, ' ');
  out.reserve(out.size() + 4096);
  const char* data = out.data();
  const size_t capacity = out.capacity();
  JsonWriter::appendString("a/b\"c", out);
  JsonWriter::appendNumber(12.5, out);
  EXPECT_EQ(out.substr(1 << 20), "\"a\\/b\\\"c\"12.5");
  EXPECT_EQ(out.data(), data);
  EXPECT_EQ(out.capacity(), capacity);
}

struct NumberCase {
  ordered_json value;
  const char* text;
};

class JsonWriterNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonWriterNumbers, PlainDecimalNotation) {
  EXPECT_EQ(JsonWriter::write(GetParam().value), GetParam().text);
}

// The values sit where number printing tends to go wrong: 1e-7 and 1e20 are often printed with an
// exponent, -0.0 would keep its sign, and 18446744073709551615 is the largest unsigned 64-bit
// value, beyond int64_t and not exact as a double. Infinity has no JSON form and becomes null.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWriterNumbers,
    ::testing::Values(NumberCase{1234.0, "1234"}, NumberCase{12.5, "12.5"}, NumberCase{0.1, "0.1"},
                      NumberCase{-3.75, "-3.75"}, NumberCase{0.0001, "0.0001"},
                      NumberCase{1e-7, "0.0000001"}, NumberCase{1e20, "100000000000000000000"},
                      NumberCase{-0.0, "0"}, NumberCase{98765.0, "98765"},
                      NumberCase{412.35, "412.35"}, NumberCase{int64_t(-42), "-42"},
                      NumberCase{uint64_t(18446744073709551615ull), "18446744073709551615"},
                      NumberCase{std::numeric_limits<double>::infinity(), "null"}));

struct StringCase {
  std::string value;
  std::string text;
};

class JsonWriterStrings : public ::testing::TestWithParam<StringCase> {};

TEST_P(JsonWriterStrings, Escapes) {
  EXPECT_EQ(JsonWriter::write(ordered_json(GetParam().value)), GetParam().text);
}

// The slash is escaped although JSON allows it bare, while 0x7F and UTF-8 letters pass unchanged.
// The control character case passes its length of 3 because the leading zero byte would otherwise
// end the text at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWriterStrings,
    ::testing::Values(StringCase{"a/b", R"("a\/b")"}, StringCase{"aspas \"x\"", R"("aspas \"x\"")"},
                      StringCase{"c:\\dir", R"("c:\\dir")"},
                      StringCase{"\b\f\n\r\t", R"("\b\f\n\r\t")"},
                      StringCase{std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
                      StringCase{"Açougue São João", "\"Açougue São João\""},
                      StringCase{"\x7f", "\"\x7f\""}, StringCase{"", "\"\""}));

TEST(JsonWriter, MemberNamesAreEscapedToo) {
  ordered_json doc;
  doc["a/b"] = 1;
  EXPECT_EQ(JsonWriter::write(doc), "{\r\n  \"a\\/b\":1\r\n}");
}

TEST(JsonWriter, TextReadsBackAsTheSameDocument) {
  ordered_json doc;
  for (int i = 0; i < 20; ++i) {
    ordered_json row;
    // Even rows give whole numbers: for i = 2 the value 3.0 is written as 3 and parsed as an
    // integer, which the library still compares equal to 3.0.
    row["id"] = i * 1.5;
    row["nome"] = "linha " + std::to_string(i) + " / \"x\" \t ç";
    row["lista"] = ordered_json::array({i, -i, ordered_json::object(), ordered_json::array()});
    // The first push_back turns the still null member into an array.
    doc["linhas"].push_back(row);
  }
  EXPECT_EQ(ordered_json::parse(JsonWriter::write(doc)), doc);
}

}  // namespace

namespace {

// The writer sizes its text from the first items of a long list; later, larger items (and
// escapes that grow a string sixfold) must still be written whole.
TEST(JsonWriter, LongListWithLargerLaterItemsIsWrittenWhole) {
  ordered_json list = ordered_json::array();
  std::string expected = "[";
  for (int i = 0; i < 300; ++i) {
    // The first 100 items have one character and the other 200 have 2000 control characters, each
    // written as six: 12000 characters an item, far above an estimate made from the start of the
    // list.
    const std::string item = i < 100 ? "a" : std::string(2000, '\x01');
    list.push_back(item);
    std::string escaped;
    for (char c : item) escaped += c == 'a' ? std::string("a") : std::string("\\u0001");
    // The comma goes before each item except the first, so none trails the last.
    expected += std::string(i ? "," : "") + "\r\n  \"" + escaped + "\"";
  }
  expected += "\r\n]";
  EXPECT_EQ(JsonWriter::write(list), expected);
}

TEST(JsonWriter, StringsOfEveryLengthAroundTheBlockSize) {
  // Texts scanned in blocks of sixteen bytes: a character to escape at every position of texts
  // of 1 to 40 bytes, in short (inline) and long strings alike.
  for (size_t length = 1; length <= 40; ++length)
    for (size_t at = 0; at < length; ++at) {
      std::string text(length, 'x');
      text[at] = '/';
      std::string expected = "\"" + text.substr(0, at) + "\\/" + text.substr(at + 1) + "\"";
      // Checks 1 + 2 + ... + 40 = 820 texts. ASSERT stops at the first mismatch, and the printed
      // length and position tell which one it was.
      ASSERT_EQ(JsonWriter::write(ordered_json(text)), expected) << length << " " << at;
    }
}

}  // namespace
