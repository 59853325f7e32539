/*
 * Drives the HTTP client against a server on this machine. A test starts a request, steps app
 * frames until it is done, and then reads its text, texture or error. The count of requests
 * pending on the worker shows whether anything was left behind or a cancelled request was let go.
 * Besides good replies, the tests cover refused ones, calls that fail before any frame runs,
 * requests dropped midway and a waiting component that is destroyed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/gfx/texture.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene.h"
#include "net/local_http_server.h"
#include "test_support.h"

namespace {

using testing_support::FramesUntil;
using testing_support::LocalHttpServer;
using testing_support::TestApp;

std::vector<engine::SceneEntry> Empty() {
  return {{"s", [](engine::Scene& s) { s.CreateObject("o"); }}};
}

// Every test gets its own server and app, so documents put up or limits changed in one do not
// reach the next. The server is declared first and so outlives the app, whose requests may still
// be talking to it.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()); }
  engine::HttpClient& http() { return app.runtime().http(); }
  // Runs frames until the request is done; the number of frames it took.
  int Await(engine::HttpRequest& r, double realSeconds = 10) {
    // A negative result means time ran out first, which is why callers check for at least 0 before
    // reading the reply.
    return FramesUntil(app, [&] { return r.isDone(); }, realSeconds);
  }

  LocalHttpServer server;
  TestApp app{Empty()};
};

TEST_F(HttpClientTest, FetchesADocumentAsText) {
  server.Put("doc.json", R"({"rate":"yes"})");
  engine::HttpRequest r = http().GetText(server.Url("/doc.json"));
  ASSERT_GE(Await(r), 0);
  EXPECT_TRUE(r.succeeded()) << r.error();
  EXPECT_EQ(r.text(), R"({"rate":"yes"})");
  EXPECT_EQ(r.responseCode(), 200);
  EXPECT_EQ(http().pendingOnWorker(), 0);
}

TEST_F(HttpClientTest, SendsTheGamesUserAgent) {
  engine::HttpRequest r = http().GetText(server.Url("/agent"));
  ASSERT_GE(Await(r), 0);
  // Adjacent string literals are joined when compiled, so GAME_VERSION has to be a macro that
  // expands to a literal.
  EXPECT_EQ(r.text(), "voxelgame/" GAME_VERSION);
}

TEST_F(HttpClientTest, DecodesAPicture) {
  engine::Texture picture(3, 2);
  picture.SetPixel(0, 0, {255, 0, 0, 255});
  // Opposite corners with different colours, one of them half transparent, would show up flipped
  // rows, swapped channels or lost alpha. PNG is lossless, so the comparison can be exact.
  picture.SetPixel(2, 1, {0, 0, 255, 128});
  std::vector<uint8_t> png;
  ASSERT_TRUE(picture.EncodePng(png));
  server.Put("b.png", std::string(png.begin(), png.end()));
  engine::HttpRequest r = http().GetPicture(server.Url("/b.png"));
  ASSERT_GE(Await(r), 0);
  ASSERT_TRUE(r.succeeded()) << r.error();
  auto t = r.TakeTexture();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->GetPixel(0, 0), (engine::Rgba32{255, 0, 0, 255})) << "row 0 is the bottom, as textures have it";
  EXPECT_EQ(t->GetPixel(2, 1), (engine::Rgba32{0, 0, 255, 128}));
  EXPECT_FALSE(r.TakeTexture()) << "the pixels are handed over once";
}

// What libpng says of a damaged picture is the request's error text and goes
// nowhere else (not to stderr past the game's log).
TEST_F(HttpClientTest, ADamagedPngSaysWhyThroughTheGame) {
  engine::Texture picture(16, 16);
  std::vector<uint8_t> png;
  ASSERT_TRUE(picture.EncodePng(png));
  std::string bytes(png.begin(), png.end());
  size_t idat = bytes.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // The four letters of the chunk type come first, so offset 6 is the third data byte. The length
  // and the type stay intact, and XOR with a value other than zero always changes the byte.
  bytes[idat + 6] = char(bytes[idat + 6] ^ 0x5A);  // inside the data: its checksum no longer holds
  server.Put("damaged.png", bytes);

  testing_support::TempDir dir;
  const std::string errPath = dir.path() + "/stderr";
  // Empties the buffer first, so earlier output does not end up in the file that is searched
  // below.
  std::fflush(stderr);
  // Redirects the descriptor itself, which also catches what a C library prints. The saved copy is
  // what brings the real stderr back.
  int saved = ::dup(2);
  int file = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, 2);
  engine::HttpRequest r = http().GetPicture(server.Url("/damaged.png"));
  int frames = Await(r);
  // Flushed again before the switch back, so anything still buffered lands in the file and not on
  // the real stderr.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(file);
  // Checked only after stderr is restored: an ASSERT returns at once and would have left the rest
  // of the run redirected.
  ASSERT_GE(frames, 0);
  EXPECT_FALSE(r.succeeded());
  EXPECT_EQ(r.error().rfind("Could not decode the picture: IDAT: ", 0), 0u) << r.error() << ": libpng's own words";
  std::string printed = engine::Files::ReadAll(errPath).value_or("");
  EXPECT_EQ(printed.find("libpng"), std::string::npos) << printed;
}

// A large picture is kept at the size it is drawn: shrunk on the worker to
// fit the box asked for, its shape and colours kept.
TEST_F(HttpClientTest, ShrinksAPictureToTheBoxItIsDrawnIn) {
  engine::Texture picture(1024, 512);
  // Two flat halves: the corners compared below lie far from the seam, so averaging pixels while
  // shrinking leaves their colours exact.
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 1024; ++x) picture.SetPixel(x, y, x < 512 ? engine::Rgba32{200, 40, 10, 255} : engine::Rgba32{0, 0, 250, 255});
  std::vector<uint8_t> png;
  ASSERT_TRUE(picture.EncodePng(png));
  server.Put("wide.png", std::string(png.begin(), png.end()));
  struct Case {
    int boxW, boxH, w, h;
  };
  // The tighter side decides the scale: in 220 x 124 the width does, and 512 * 220 / 1024 gives
  // 110. A box of 0 x 0 sets no bound, and a box larger than the picture does not enlarge it.
  for (const Case& c : {Case{220, 124, 220, 110}, Case{100, 400, 100, 50}, Case{0, 0, 1024, 512}, Case{4096, 4096, 1024, 512}}) {
    SCOPED_TRACE(std::to_string(c.boxW) + " x " + std::to_string(c.boxH));
    engine::HttpRequest r = http().GetPicture(server.Url("/wide.png"), c.boxW, c.boxH);
    ASSERT_GE(Await(r), 0);
    ASSERT_TRUE(r.succeeded()) << r.error();
    auto t = r.TakeTexture();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), c.w);
    EXPECT_EQ(t->height(), c.h);
    EXPECT_EQ(t->GetPixel(0, 0), (engine::Rgba32{200, 40, 10, 255}));
    EXPECT_EQ(t->GetPixel(c.w - 1, c.h - 1), (engine::Rgba32{0, 0, 250, 255}));
  }
}

// Replies a remote server might send that must be refused, each with a reason
// a log line can carry, while the frame loop runs on.
struct Refusal {
  const char* name;
  std::string path;
  bool picture;
  // Looked for anywhere in the error text, so the wording around it may change.
  std::string reasonPart;
};

TEST_F(HttpClientTest, RefusesBadReplies) {
  server.Put("doc.json", R"({"a":1})");
  // The nested redirect sheds one layer of percent escapes per hop: four hops that end at
  // doc.json, which exists, so it is the number of hops that gets refused. The same 50 MB body
  // fails by size as text but by format as a picture.
  const std::vector<Refusal> cases = {
      {"not found", "/status/404", false, "HTTP error 404"},
      {"server error", "/status/500", false, "HTTP error 500"},
      {"accepts and never answers", "/hang", false, "timed out"},
      {"redirect to a file", "/redirect?to=file:///etc/passwd", false, "file"},
      {"redirect to another scheme", "/redirect?to=ftp://127.0.0.1/x", false, "ftp"},
      {"endless redirects", "/redirect?to=/redirect%3Fto%3D/redirect%253Fto%253D/redirect%25253Fto%25253D/doc.json", false,
       "redirect"},
      {"50 MB body", "/big?mb=50", false, "Reply larger than 65536 bytes"},
      {"50 MB body announced", "/bigdeclared?mb=50", false, "Reply larger than 65536 bytes"},
      {"20000 x 20000 PNG", "/huge.png", true, "Picture of 20000 x 20000 pixels is larger than 2048 x 2048"},
      {"a document as a picture", "/doc.json", true, "Not a PNG or JPEG picture"},
      {"a missing picture", "/status/404", true, "HTTP error 404"},
      {"a missing picture's error page", "/status/404?body=%3Chtml%3ENot%20found%3C/html%3E", true, "HTTP error 404"},
      {"a picture server's failure page", "/status/503?body=busy", true, "HTTP error 503"},
      {"a picture of no known format", "/big?mb=50", true, "Not a PNG or JPEG picture"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // The hanging server must not hold the test; the others get time to spare on a busy machine.
    http().limits.totalTimeoutMs = c.path == "/hang" ? 400 : 20000;
    engine::HttpRequest r = c.picture ? http().GetPicture(server.Url(c.path)) : http().GetText(server.Url(c.path));
    int frames = Await(r);
    ASSERT_GE(frames, 0) << "it ended within the test's time";
    if (c.path == "/hang") {
      EXPECT_GT(frames, 10) << "frames kept coming while it waited";
    }
    EXPECT_FALSE(r.succeeded());
    EXPECT_NE(r.error().find(c.reasonPart), std::string::npos) << r.error();
    // A refused request hands out nothing, not even the part of the body that had arrived.
    EXPECT_TRUE(r.text().empty());
    EXPECT_FALSE(r.TakeTexture());
  }
  EXPECT_EQ(http().pendingOnWorker(), 0);
}

TEST_F(HttpClientTest, FailsAtOnceWithoutAWebAddress) {
  // No frame is run in this loop, so each address has to be turned down inside the call itself.
  for (std::string url : {"", "file:///etc/passwd", "javascript:alert(1)", "/a/path", "ftp://127.0.0.1/x"}) {
    SCOPED_TRACE(url);
    engine::HttpRequest r = http().GetText(url);
    EXPECT_TRUE(r.isDone());
    EXPECT_FALSE(r.succeeded());
    EXPECT_FALSE(r.error().empty());
  }
  EXPECT_EQ(http().pendingOnWorker(), 0);
}

// Not a fixture test, because offline has to be in the options when the app is built.
TEST(HttpClientOffline, FailsAtOnceWhenOffline) {
  LocalHttpServer server;
  engine::AppOptions options;
  options.offline = true;
  TestApp app(Empty(), options);
  // The first address belongs to a server that is running, so the failure can come only from the
  // offline setting.
  for (std::string url : {server.Url("/doc.json"), std::string("https://example.invalid/doc.json")}) {
    engine::HttpRequest r = app.runtime().http().GetText(url);
    EXPECT_TRUE(r.isDone());
    EXPECT_EQ(r.error(), "No network connection");
  }
}

TEST_F(HttpClientTest, TheCallReturnsBeforeTheReply) {
  engine::HttpRequest r = http().GetText(server.Url("/slow?ms=200&body=late"));
  EXPECT_FALSE(r.isDone()) << "the request runs on the worker, not in the call";
  EXPECT_GT(Await(r), 10) << "frames kept coming while it ran";
  EXPECT_EQ(r.text(), "late");
}

TEST_F(HttpClientTest, DroppingARequestCancelsIt) {
  engine::HttpRequest r = http().GetText(server.Url("/slow?ms=3000&body=late"));
  auto start = std::chrono::steady_clock::now();
  // Waits until the worker has the request, so that Dispose has something under way to cancel.
  ASSERT_EQ(FramesUntil(app, [&] { return http().pendingOnWorker() == 1; }, 5) >= 0, true);
  r.Dispose();
  EXPECT_GE(FramesUntil(app, [&] { return http().pendingOnWorker() == 0; }, 2), 0);
  // The server holds its reply for 3000 ms, so being done within 2500 shows that the worker gave
  // up early.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500))
      << "the worker let go without waiting for the reply";
}

// A component whose task waits for a reply, to show that destroying it
// (its scene ending) ends the wait without a call into it.
int gResumed = 0;
// The url is set after AddComponent returns, which works because Start reads it later, once a
// frame runs.
class Fetcher : public engine::Behaviour<Fetcher> {
 public:
  std::string url;
  void Start() override { StartTask(Fetch()); }
  engine::Task Fetch() {
    // The request is a local of the coroutine, so it lives through the wait and is destroyed along
    // with the coroutine's frame.
    engine::HttpRequest r = runtime().http().GetText(url);
    co_await r;
    // Reached only if the task is resumed after the wait, so the counter tells whether that
    // happened.
    ++gResumed;
  }
};

TEST_F(HttpClientTest, ADestroyedComponentIsNeverResumed) {
  gResumed = 0;
  auto& object = app.scene().CreateObject("fetcher");
  object.AddComponent<Fetcher>().url = server.Url("/slow?ms=300&body=x");
  app.Frame();
  // Proves that the task is really waiting. Without this, destroying the object before its request
  // began would pass for the wrong reason.
  ASSERT_EQ(http().pendingOnWorker(), 1);
  app.scene().Destroy(object);
  app.Frame();
  EXPECT_GE(FramesUntil(app, [&] { return http().pendingOnWorker() == 0; }, 3), 0);
  // Longer than the server's 300 ms delay, so a late reply would have had time to come in, and the
  // frames after it a chance to resume the task.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  app.Frames(5);
  EXPECT_EQ(gResumed, 0);

  // The same component left alone is resumed once.
  app.scene().CreateObject("fetcher 2").AddComponent<Fetcher>().url = server.Url("/slow?ms=10&body=x");
  // The counterpart to the zero above: it shows that the counter does rise when nothing is
  // destroyed.
  EXPECT_GE(FramesUntil(app, [&] { return gResumed == 1; }, 5), 0);
}

}  // namespace
