/*
 * Pins down the bytes of a chunk change file and the JSON text of a world info record, working on
 * strings in memory without touching the disk. Change records are encoded and parsed back, then
 * parsed from damaged bytes, where the good records must survive. Info text is stricter: missing
 * members come from the caller's defaults, but one unusable member refuses the whole record.
 */
#include "storage/save_file_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using C = ChunkSaveData::C;
namespace F = SaveFileFormat;

// Takes ints so that values above 127 need no cast at the call. Zero bytes are kept, where a plain
// string literal would end at the first one.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(char(uint8_t(v)));
  return s;
}

TEST(SaveFileFormat, ChangeRecordsRoundTripInOrder) {
  // The first and last records name the same cell with blocks 4 and 11. Both must come back in
  // order, so neither direction may merge duplicates.
  std::vector<C> changes{{1, 2, 3, 4}, {15, 255, 0, 255}, {1, 2, 3, 11}};
  std::string bytes = F::EncodeChangeFile(changes);
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(bytes, Bytes({1, 2, 3, 4, 15, 255, 0, 255, 1, 2, 3, 11}));
  std::vector<C> back;
  F::ChangeFileReport report = F::ParseChangeFile(bytes, back);
  EXPECT_FALSE(report.damaged());
  EXPECT_EQ(back, changes);
}

struct DamagedCase {
  const char* what;
  std::string bytes;
  std::vector<C> expected;
  size_t badRecords, trailingBytes;
};

TEST(SaveFileFormat, DamagedChangeFilesKeepEveryWholeValidRecord) {
  const DamagedCase cases[] = {
      {"torn last record", Bytes({1, 2, 3, 4, 5, 6}), {{1, 2, 3, 4}}, 0, 2},
      {"x above 15", Bytes({16, 2, 3, 4, 1, 1, 1, 1}), {{1, 1, 1, 1}}, 1, 0},
      {"z above 15", Bytes({1, 1, 1, 1, 0, 9, 200, 4, 2, 2, 2, 2}), {{1, 1, 1, 1}, {2, 2, 2, 2}}, 1, 0},
      {"only three bytes", Bytes({1, 2, 3}), {}, 0, 3},
      {"empty file", "", {}, 0, 0},
  };
  for (const DamagedCase& c : cases) {
    std::vector<C> out;
    F::ChangeFileReport r = F::ParseChangeFile(c.bytes, out);
    EXPECT_EQ(out, c.expected) << c.what;
    EXPECT_EQ(r.badRecords, c.badRecords) << c.what;
    EXPECT_EQ(r.trailingBytes, c.trailingBytes) << c.what;
    // Only kept records are counted, so the report accounts for every byte: in the third case 2 *
    // 4 kept + 1 * 4 bad + 0 trailing = 12.
    EXPECT_EQ(r.records, c.expected.size()) << c.what;
  }
}

TEST(SaveFileFormat, UnknownBlockTypesAreSkippedWhenAChecksIsGiven) {
  std::vector<C> out;
  auto onlySmall = [](uint8_t b) { return b < 10; };
  F::ChangeFileReport r = F::ParseChangeFile(Bytes({1, 1, 1, 9, 1, 1, 1, 10}), out, +onlySmall);
  EXPECT_EQ(out, (std::vector<C>{{1, 1, 1, 9}}));
  EXPECT_EQ(r.badRecords, 1u);
}

TEST(SaveFileFormat, InfoIsNameThenSeedWithoutWhitespace) {
  EXPECT_EQ(F::EncodeWorldInfo({"My World", -42}), R"({"name":"My World","seed":-42})");
  // The defaults differ in both members, so neither can slip into the result unnoticed.
  auto back = F::ParseWorldInfo(R"({"name":"My World","seed":-42})", {"other", 7});
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, (WorldInfo{"My World", -42}));
}

TEST(SaveFileFormat, InfoReaderFillsFromTheMembersPresentAndRefusesNonsense) {
  WorldInfo defaults{"caller", 5};
  struct Case {
    const char* text;
    std::optional<WorldInfo> expected;
  } cases[] = {
      {R"({"seed":9})", WorldInfo{"caller", 9}},
      {R"({"name":"a"})", WorldInfo{"a", 5}},
      {R"({})", WorldInfo{"caller", 5}},
      {R"( { "seed" : 2147483647 , "name":"b" } )", WorldInfo{"b", 2147483647}},
      {R"({"seed":-2147483648})", WorldInfo{"caller", -2147483648}},
      {R"({"seed":2147483648})", std::nullopt},
      {R"({"seed":1.5})", std::nullopt},
      {R"({"seed":"12"})", std::nullopt},
      {R"({"name":3})", std::nullopt},
      {R"({"name":"../evil"})", std::nullopt},
      {R"({"name":"a","seed":1)", std::nullopt},
      {R"([1,2])", std::nullopt},
      {"", std::nullopt},
      {"\xff\xfe", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(F::ParseWorldInfo(c.text, defaults), c.expected) << c.text;
  }
}

TEST(SaveFileFormat, WorldNamesMustBePlainNames) {
  // The 64-byte name here and the 65-byte one below mark both sides of the length limit.
  const std::string good[] = {"World", "My World 2", "a.b", "Welt\xc3\xa4", std::string(64, 'x')};
  for (const std::string& name : good) EXPECT_EQ(F::CheckWorldName(name), "") << name;
  std::string tooLong(65, 'x');
  const std::string bad[] = {"",      tooLong,    "a/b",  "a\\b", "..",          "a..b",
                             ".hidden", "tab\there", "nl\n", "\x7f", "bad\xc3utf8"};
  for (const std::string& name : bad) EXPECT_NE(F::CheckWorldName(name), "") << name;
}

}  // namespace
