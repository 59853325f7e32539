// The scene switch and the rate switch against a real HTTP server on a
// loopback port: what each document does, and every bad reply refused with
// its log line while frames keep coming.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/runtime.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene.h"
#include "net/local_http_server.h"
#include "services/check_json_value.h"
#include "services/rate_checker.h"
#include "test_support.h"

namespace {

using testing_support::FramesUntil;
using testing_support::LocalHttpServer;
using testing_support::TestApp;

// Scene 0 holds a switch aimed at `url`; "send traffic" and "later" are empty.
std::vector<engine::SceneEntry> SwitchScenes(std::string url) {
  // The address is captured by value because the lambda builds the scene after this function has
  // returned.
  return {{"menu",
           [url](engine::Scene& s) {
             auto& o = s.CreateObject("Switch");
             o.AddComponent<CheckJsonValue>().jsonUrl = url;
           }},
          {"send traffic", [](engine::Scene& s) { s.CreateObject("Promotion"); }},
          {"later", [](engine::Scene& s) { s.CreateObject("Later"); }}};
}

// One row of a switch test. The refused-reply test reads only name, path and logLine; its logLine
// holds the word URL as a placeholder for the address.
struct SwitchCase {
  const char* name;
  std::string path;
  bool switches;
  std::string logLine;  // a line that must appear (exactly, or as a prefix when it ends with ':')
};

// GoogleTest builds a new fixture for each test, so every test gets its own server with the same
// documents. They are stored without a leading slash and requested with one.
class RemoteSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without a server.
    ASSERT_TRUE(server.running());
    // Serves both switches with opposite outcomes: sendtraffic changes the scene, while rate
    // leaves the panel hidden.
    server.Put("yes.json", R"({"sendtraffic":"yes","other":{"a":[1,2]},"rate":"no"})");
    server.Put("capital.json", R"({"sendtraffic":"Yes"})");
    server.Put("blank.json", R"({"sendtraffic":"yes "})");
    server.Put("absent.json", R"({"rate":"yes"})");
    server.Put("number.json", R"({"sendtraffic":1})");
    server.Put("page.html", "<html><body>yes</body></html>");
    server.Put("rate-yes.json", R"({"rate":"yes"})");
    server.Put("rate-no.json", R"({"rate":"Yes"})");
  }
  LocalHttpServer server;
};

// A trailing ':' marks a line whose ending varies, such as a parser message, so it is searched for
// as part of a longer line. The empty check comes first because back() on an empty string is
// undefined.
bool HasLine(const engine::LogCapture& log, const std::string& line) {
  if (!line.empty() && line.back() == ':') return log.CountContaining(line) > 0;
  return log.Count(line) > 0;
}

TEST_F(RemoteSwitch, SwitchesOnlyOnExactlyYes) {
  const std::vector<SwitchCase> cases = {
      {"yes with further members", "/yes.json", true, "Value is yes, loading scene send traffic"},
      {"Yes", "/capital.json", false, "Value is not yes"},
      {"yes and a blank", "/blank.json", false, "Value is not yes"},
      {"no member", "/absent.json", false, "Value is not yes"},
      {"a number", "/number.json", false, "Value is not yes"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the app, so it captures from the app's start and is destroyed after it.
    engine::LogCapture log;
    TestApp app(SwitchScenes(server.Url(c.path)));
    // Both verdicts, "Value is yes" and "Value is not yes", contain this text, so the wait ends
    // whichever way the case goes.
    int frames = FramesUntil(app, [&] { return log.CountContaining("Value is") > 0; });
    ASSERT_GE(frames, 1);
    // The verdict is logged before the scene is checked; these frames let a requested load take
    // effect, and let a wrong one show.
    app.Frames(2);
    EXPECT_TRUE(HasLine(log, c.logLine)) << c.logLine;
    EXPECT_EQ(app.scene().name(), c.switches ? "send traffic" : "menu");
  }
}

TEST_F(RemoteSwitch, RefusedRepliesLeaveTheSceneWithTheirLogLine) {
  const std::vector<SwitchCase> cases = {
      {"404", "/status/404", false, "Error retrieving JSON from URL: HTTP error 404"},
      {"not JSON", "/page.html", false, "The scene switch at URL is not a JSON document:"},
      {"accepts and never answers", "/hang", false, "Error retrieving JSON from URL: Operation timed out"},
      {"redirect to file:", "/redirect?to=file:///etc/passwd", false, "Error retrieving JSON from URL:"},
      {"50 MB body", "/big?mb=50", false, "Error retrieving JSON from URL: Reply larger than 65536 bytes"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    TestApp app(SwitchScenes(server.Url(c.path)));
    // Only the hanging case needs a short limit, so that it ends in a timeout soon. It is set
    // before the frames below run.
    if (c.path == "/hang") app.runtime().http().limits.totalTimeoutMs = 400;
    std::string line = c.logLine;
    // Puts the requested address in place of the three letters, so "from URL: HTTP error 404"
    // becomes "from", the full address ending in /status/404, then the error. A row without URL
    // would make replace throw. For the redirect, the line names the first address, not its
    // target.
    line.replace(line.find("URL"), 3, server.Url(c.path));
    int frames = FramesUntil(app, [&] { return log.CountContaining(line) > 0; });
    EXPECT_GE(frames, 1) << "the frames kept coming while the request ran";
    app.Frames(2);
    EXPECT_EQ(app.scene().name(), "menu");
    // A refused reply must not reach the comparison at all, so not even "Value is not yes" may
    // appear.
    EXPECT_EQ(log.CountContaining("Value is"), 0);
  }
}

TEST_F(RemoteSwitch, OfflineOrUnconfiguredFailsAtOnce) {
  {
    engine::LogCapture log;
    engine::AppOptions options;
    // The same document switches the scene when online, so staying in the menu here comes from
    // being offline.
    options.offline = true;
    TestApp app(SwitchScenes(server.Url("/yes.json")), options);
    app.Frames(2);
    // Exactly one line after two frames: the failure comes without waiting on a reply and is not
    // repeated.
    EXPECT_EQ(log.Count("Error retrieving JSON from " + server.Url("/yes.json") + ": No network connection"), 1);
    EXPECT_EQ(app.scene().name(), "menu");
  }
  {
    engine::LogCapture log;
    TestApp app(SwitchScenes(""));
    app.Frames(2);
    EXPECT_EQ(log.Count("Error retrieving JSON from : No address given"), 1);
    EXPECT_EQ(app.scene().name(), "menu");
  }
}

TEST_F(RemoteSwitch, ASceneThatEndsWhileItsRequestRunsIsNotSwitched) {
  engine::LogCapture log;
  TestApp app(SwitchScenes(server.Url("/slow?ms=300&body=%7B%22sendtraffic%22%3A%22yes%22%7D")));
  app.Frame();
  // Without a request in flight, the checks below would pass without testing anything.
  ASSERT_EQ(app.runtime().http().pendingOnWorker(), 1);
  app.runtime().scenes().LoadScene("later");
  app.Frame();
  EXPECT_GE(FramesUntil(app, [&] { return app.runtime().http().pendingOnWorker() == 0; }, 3), 0);
  // Longer than the 300 ms asked of the server, so a late reply has had time to arrive; the five
  // frames after it would deliver it.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  app.Frames(5);
  EXPECT_EQ(app.scene().name(), "later");
  EXPECT_EQ(log.CountContaining("Value is"), 0);
  // An abandoned request is silent: it logs neither a verdict nor an error.
  EXPECT_EQ(log.CountContaining("Error retrieving JSON"), 0);
}

// The rate switch: the panel and the later button of a small scene.
struct RateScene {
  // Both pointers are filled in when the scene is built and are not owned here, so they are usable
  // only while that scene exists.
  engine::GameObject* panel = nullptr;
  engine::GameObject* later = nullptr;
};

// `out` is captured by reference and written when the scene is built, so the caller's RateScene
// must still be alive then; the tests declare it before the app.
std::vector<engine::SceneEntry> RateScenes(std::string url, RateScene& out) {
  return {{"menu", [url, &out](engine::Scene& s) {
             auto& panel = s.CreateObject("Rate Panel");
             panel.SetActive(false);
             auto& later = s.CreateObject("Later Button");
             // Starts hidden, so finding it active after the first frame proves that the checker
             // showed it.
             later.SetActive(false);
             auto& checker = s.CreateObject("Rate Checker").AddComponent<RateChecker>();
             checker.ratePanel = &panel;
             checker.laterButton = &later;
             checker.jsonUrl = url;
             out = {&panel, &later};
           }}};
}

TEST_F(RemoteSwitch, RatePanelOnlyOnYes) {
  struct Case {
    std::string path;
    bool panel;
    std::string line;
  };
  const Case cases[] = {
      {"/rate-yes.json", true, ""},
      {"/rate-no.json", false, ""},
      {"/absent.json", true, ""},  // that document says "rate": "yes"
      {"/yes.json", false, ""},
      {"/status/404", false, "Failed to fetch JSON data: HTTP error 404"},
      {"/page.html", false, "Failed to read JSON data:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    engine::LogCapture log;
    RateScene scene;
    TestApp app(RateScenes(server.Url(c.path), scene));
    app.Frame();
    EXPECT_TRUE(scene.later->activeSelf()) << "shown at start";
    // Successful replies have no expected log line to wait for, so the wait is on the worker's
    // count instead. The two frames that follow let the result reach the panel.
    ASSERT_GE(FramesUntil(app, [&] { return app.runtime().http().pendingOnWorker() == 0; }), 0);
    app.Frames(2);
    EXPECT_EQ(scene.panel->activeSelf(), c.panel);
    // Panel and button end up opposite: a "yes" shows the panel and hides the button, while "Yes",
    // "no" or a failed fetch leaves the button showing.
    EXPECT_EQ(scene.later->activeSelf(), !c.panel);
    if (!c.line.empty()) {
      EXPECT_TRUE(HasLine(log, c.line)) << c.line;
    }
  }
}

TEST_F(RemoteSwitch, RatePanelStaysHiddenOffline) {
  engine::LogCapture log;
  engine::AppOptions options;
  // This document opens the panel when online, so only the missing connection keeps it hidden.
  options.offline = true;
  RateScene scene;
  TestApp app(RateScenes(server.Url("/rate-yes.json"), scene), options);
  app.Frames(3);
  EXPECT_FALSE(scene.panel->activeSelf());
  EXPECT_TRUE(scene.later->activeSelf());
  EXPECT_EQ(log.Count("Failed to fetch JSON data: No network connection"), 1);
}

}  // namespace
