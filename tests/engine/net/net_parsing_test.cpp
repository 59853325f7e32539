// The pure parts of engine/net: JSON records, picture headers, link checks.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/net/json_record.h"
#include "engine/net/link_opener.h"
#include "engine/net/picture_fit.h"
#include "engine/net/picture_header.h"

namespace {

// One member for each kind the mapping knows. Map is the single place that ties names to members;
// the same record type goes through Read and Write. The defaults are what a test sees when a body
// lacks a member, so they match the zeros in the tables below.
struct Sample {
  std::string name;
  int32_t count = 0;
  float scale = 0;
  bool on = false;
  void Map(engine::JsonRecord& r) {
    r.Text("name", name);
    r.Integer("count", count);
    r.Number("scale", scale);
    r.Flag("on", on);
  }
};

TEST(JsonRecord, MatchesMembersByNameAndLeavesTheRestEmpty) {
  struct Case {
    const char* body;
    std::string name;
    int32_t count;
    float scale;
    bool on;
  };
  // A member of the wrong type is no failure: Read still returns true and that member keeps its
  // default, as with "name":7. The count 4294967296 is 2^32, too big for int32_t, so it reads as
  // 0, yet the scale after it still arrives. The smallest int32_t is written as a subtraction
  // because 2147483648 itself does not fit an int.
  const Case cases[] = {
      {R"({"name":"a","count":3,"scale":0.5,"on":true})", "a", 3, 0.5f, true},
      {R"({"extra":[1,2],"name":"b"})", "b", 0, 0, false},
      {R"({})", "", 0, 0, false},
      {R"({"name":7,"count":"3","scale":"x","on":1})", "", 0, 0, false},
      {R"({"name":null,"count":4294967296,"scale":2})", "", 0, 2.0f, false},
      {R"({"count":-2147483648})", "", -2147483647 - 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A new Sample for each body, so a value from one case cannot pass for a result of the next.
    Sample s;
    std::string error;
    ASSERT_TRUE(engine::JsonRecord::Read(c.body, s, error)) << error;
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.count, c.count);
    EXPECT_EQ(s.scale, c.scale);
    EXPECT_EQ(s.on, c.on);
  }
}

TEST(JsonRecord, ABodyThatIsNotAnObjectFails) {
  // Two hundred arrays opened and none closed. As the value of "a" this must end in a false return
  // with an error text, like the short truncated body before it.
  std::string deep(200, '[');
  for (const std::string& body : std::vector<std::string>{"", "yes", "<html>", "[1,2]", "\"yes\"", "{\"a\":", "{\"a\":" + deep}) {
    SCOPED_TRACE(body);
    Sample s;
    std::string error;
    EXPECT_FALSE(engine::JsonRecord::Read(body, s, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(JsonRecord, WritesBack) {
  // Each value differs from its default, so a member lost in Write or Read shows up in back. 1.5
  // is exact in binary, which allows the equality check.
  Sample s{"x", 2, 1.5f, true};
  Sample back;
  std::string error;
  ASSERT_TRUE(engine::JsonRecord::Read(engine::JsonRecord::Write(s), back, error));
  EXPECT_EQ(back.name, "x");
  EXPECT_EQ(back.count, 2);
  EXPECT_EQ(back.scale, 1.5f);
  EXPECT_TRUE(back.on);
}

// The explicit lengths keep the zero bytes, at which a plain literal would end. The width lands at
// offset 16 and the height at 20, high byte first: 20000 is 0x4e20 and becomes 00 00 4e 20.
std::string Png(uint32_t w, uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b += char((v >> s) & 0xff);
  return b + std::string("\x08\x06\0\0\0", 5);
}

std::string Jpeg(uint16_t w, uint16_t h) {
  // SOI, an APP0 segment of 16 bytes, fill bytes, then SOF2 (progressive).
  std::string b("\xff\xd8\xff\xe0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
  // These 7 bytes follow the first 20, so the height starts at offset 27 and the width at 29.
  // Height comes first, each high byte first: 640 x 480 gives 1, 224, 2, 128.
  b += std::string("\xff\xff\xff\xc2\x00\x11\x08", 7);
  b += char(h >> 8);
  b += char(h & 0xff);
  b += char(w >> 8);
  b += char(w & 0xff);
  return b + std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
}

TEST(FitPicture, AveragesWhatEachPixelCoversAndKeepsTheShape) {
  // 4 x 2: a white 2 x 2 cell (one of its pixels see-through) beside a clear
  // one, shrunk into a 2 x 2 box: 2 x 1, each pixel the average of its cell.
  const engine::Rgba32 white{255, 255, 255, 255}, clear{0, 0, 0, 0};
  std::vector<engine::Rgba32> px(8);
  // Rows of four pixels: columns 0 and 1 are white, 2 and 3 clear. Clearing px[1] leaves three
  // white pixels in the left cell, so each channel averages 255 * 3 / 4 = 191.25, stored as 191.
  for (int i = 0; i < 8; ++i) px[size_t(i)] = (i % 4) < 2 ? white : clear;
  px[1] = clear;
  int w = 4, h = 2;
  ASSERT_TRUE(engine::FitPicture(px, w, h, 2, 2));
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 1);
  EXPECT_EQ(px[0], (engine::Rgba32{191, 191, 191, 191}));
  EXPECT_EQ(px[1], clear);
  // px now holds the shrunk 2 x 1 picture, so the sizes passed must be those too. A box it already
  // fits and an empty box both return false and leave the two pixels alone.
  int keepW = 2, keepH = 1;
  EXPECT_FALSE(engine::FitPicture(px, keepW, keepH, 2, 1)) << "a picture that fits is left as it is";
  EXPECT_FALSE(engine::FitPicture(px, keepW, keepH, 0, 0));
  EXPECT_EQ(px.size(), 2u);
}

TEST(PictureHeader, ReadsPngAndJpegSizes) {
  using S = engine::PictureHeader::Status;
  using F = engine::PictureHeader::Format;
  struct Case {
    const char* name;
    std::string bytes;
    S status;
    F format;
    int w, h;
  };
  const std::string png = Png(20000, 30000), jpeg = Jpeg(640, 480);
  // NeedMore means the bytes so far agree with a picture but stop too early: 20 bytes of the PNG
  // hold the width but not the height, and 30 of the JPEG lack the width's low byte. Unless the
  // status is Found, format and both sizes stay unset, even when one side was readable, as in
  // Jpeg(10, 0).
  const Case cases[] = {
      {"png", png, S::Found, F::Png, 20000, 30000},
      {"png cut short", png.substr(0, 20), S::NeedMore, F::Unknown, 0, 0},
      {"png signature only", png.substr(0, 3), S::NeedMore, F::Unknown, 0, 0},
      {"png of zero width", Png(0, 5), S::NotPicture, F::Unknown, 0, 0},
      {"png without IHDR first", png.substr(0, 12) + "IDAT" + png.substr(16), S::NotPicture, F::Unknown, 0, 0},
      {"jpeg", jpeg, S::Found, F::Jpeg, 640, 480},
      {"jpeg cut in its segment", jpeg.substr(0, 12), S::NeedMore, F::Unknown, 0, 0},
      {"jpeg cut in its frame", jpeg.substr(0, 30), S::NeedMore, F::Unknown, 0, 0},
      {"jpeg of zero height", Jpeg(10, 0), S::NotPicture, F::Unknown, 0, 0},
      {"jpeg scan before frame", std::string("\xff\xd8\xff\xda\x00\x02", 6), S::NotPicture, F::Unknown, 0, 0},
      {"gif", "GIF89a....", S::NotPicture, F::Unknown, 0, 0},
      {"text", "{\"a\":1}", S::NotPicture, F::Unknown, 0, 0},
      {"nothing yet", "", S::NeedMore, F::Unknown, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PictureHeader h;
    EXPECT_EQ(h.Read(c.bytes), c.status);
    EXPECT_EQ(h.format, c.format);
    EXPECT_EQ(h.width, c.w);
    EXPECT_EQ(h.height, c.h);
  }
}

TEST(LinkOpener, OpensOnlyWebLinks) {
  engine::LinkOpener links;
  std::vector<std::string> opened;
  // Records what would be opened and reports success, so Open's result in the cases depends on the
  // link check alone.
  links.SetOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  engine::LogCapture log;
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.com/page?x=1", true},
      {"http://example.com", true},
      {"HTTPS://example.com/a", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"market://details?id=com.example", false},
      {"/bare/path", false},
      {"example.com", false},
      {"", false},
      {"https://exa mple.com", false},
      {"https://example.com/\nSet-Cookie: x", false},
      {"https://", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Both the opened list and the log grow across the cases, so each case is judged by the
    // difference: one more opened link or one more refusal, not both.
    size_t before = opened.size();
    int refusals = log.CountContaining("Refused to open link");
    EXPECT_EQ(links.Open(c.url), c.opens);
    EXPECT_EQ(opened.size(), before + (c.opens ? 1 : 0));
    EXPECT_EQ(log.CountContaining("Refused to open link"), refusals + (c.opens ? 0 : 1));
  }
  EXPECT_EQ(opened[0], "https://example.com/page?x=1");
  // One refused link contains a line break; written raw into the refusal it would split the log
  // entry in two.
  for (const std::string& text : log.Texts()) EXPECT_EQ(text.find('\n'), std::string::npos) << "log lines stay one line";
}

// The identifier ends up inside a query string, where & or # would change the address. Accepted
// ones have at least two dot-separated parts, none empty and none starting with a digit; the rest
// give an empty string.
TEST(LinkOpener, StorePageOnlyForAPackageIdentifier) {
  EXPECT_EQ(engine::LinkOpener::StorePage("com.example.voxel_game2"),
            "https://play.google.com/store/apps/details?id=com.example.voxel_game2");
  EXPECT_TRUE(engine::LinkOpener::IsOpenable(engine::LinkOpener::StorePage("com.example.game")));
  for (std::string bad : {"", "game", "com..example", ".com.example", "com.example.", "com.1example",
                          "com.example&id=evil", "com.example/../x", "com.exa mple", "com.example#x"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(engine::LinkOpener::StorePage(bad), "");
  }
}

}  // namespace
