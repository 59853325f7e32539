/*
 * Pins the random generator and the seed text hash to fixed values, since a change in either would
 * alter what a world seed generates. A chunk's seed comes from joining the world seed and the
 * chunk position as text and hashing that text as UTF-16 units.
 */
#include "world/seeded_random.h"

#include <gtest/gtest.h>

#include <climits>

#include "world/seed_text.h"

namespace {

TEST(SeededRandomTest, SeedZeroGivesTheKnownFirstDraws) {
  SeededRandom r(0);
  EXPECT_EQ(r.Next(), 1559595546);
  EXPECT_EQ(r.Next(), 1755192844);
  EXPECT_EQ(r.Next(), 1649316166);
}

TEST(SeededRandomTest, SignOfTheSeedDoesNotMatter) {
  SeededRandom a(987), b(-987);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Next(), b.Next());
}

TEST(SeededRandomTest, LowestSeedActsAsTheHighest) {
  // INT_MIN has no positive counterpart in 32 bits, so it cannot simply be negated like other
  // seeds.
  SeededRandom a(INT_MIN), b(INT_MAX);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Next(), b.Next());
}

// Next(max) and Next(min, max) each consume one draw and scale it as
// trunc(draw / M * range).
TEST(SeededRandomTest, RangedCallsConsumeOneDrawAndScaleIt) {
  for (int32_t seed : {0, 1, -42, 123456789}) {
    // Two generators with the same seed stay in step only if each ranged call takes exactly one
    // draw, so an extra draw would break the comparisons after it.
    SeededRandom raw(seed), ranged(seed);
    for (int i = 0; i < 200; ++i) {
      int32_t d = raw.Next();
      double u = double(d) / 2147483647.0;
      switch (i % 3) {
        case 0: ASSERT_EQ(ranged.Next(), d); break;
        case 1: ASSERT_EQ(ranged.Next(100), int32_t(u * 100)); break;
        // The upper bound is excluded: -5 to 7 spans 12 values, and a u of 0.5 gives -5 + 6 = 1.
        case 2: ASSERT_EQ(ranged.Next(-5, 7), -5 + int32_t(u * 12)); break;
      }
    }
  }
}

TEST(SeededRandomTest, DrawsStayInRange) {
  SeededRandom r(31337);
  for (int i = 0; i < 100000; ++i) {
    int32_t d = r.Next();
    ASSERT_GE(d, 0);
    ASSERT_LT(d, SeededRandom::M);
    int32_t a = r.Next(4, 7);
    ASSERT_GE(a, 4);
    ASSERT_LT(a, 7);
    int32_t b = r.Next(3);
    ASSERT_GE(b, 0);
    ASSERT_LT(b, 3);
  }
}

TEST(SeedTextTest, ChunkTextAndHash) {
  // The three numbers are joined with no separator; only a minus sign shows where one begins.
  EXPECT_EQ(SeedText::ForChunk(12345, {-1, 2}), "12345-12");
  EXPECT_EQ(SeedText::ChunkSeed(12345, {-1, 2}), 1394926127);
  EXPECT_EQ(SeedText::ForChunk(-7, {0, -30}), "-70-30");
  EXPECT_EQ(SeedText::ForChunk(INT_MIN, {INT_MIN, 0}), "-2147483648-21474836480");
}

// Hand-computed lanes: empty, one unit (h1 only), two units (both lanes).
TEST(SeedTextTest, HashLanes) {
  EXPECT_EQ(SeedText::Hash(u""), int32_t(5381u + 5381u * 1566083941u));
  // The product is taken before the xor: 5381 * 33 = 177573, and xor with 97 gives 177604.
  uint32_t h1 = 5381u * 33u ^ 'a';
  EXPECT_EQ(SeedText::Hash(u"a"), int32_t(h1 + 5381u * 1566083941u));
  uint32_t h2 = 5381u * 33u ^ 'b';
  EXPECT_EQ(SeedText::Hash(u"ab"), int32_t(h1 + h2 * 1566083941u));
}

TEST(SeedTextTest, Utf8ToUtf16) {
  EXPECT_EQ(SeedText::ToUtf16("a\xC3\xA9\xE2\x82\xAC"), u"a\u00e9\u20ac");
  EXPECT_EQ(SeedText::ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
  // An invalid byte yields one U+FFFD, and decoding goes on with the next byte.
  EXPECT_EQ(SeedText::ToUtf16("\xFFx"), u"\uFFFDx");
  EXPECT_EQ(SeedText::ToUtf16("\xC3"), u"\uFFFD");
}

}  // namespace
