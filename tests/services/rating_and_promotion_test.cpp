// The rating panel and the promotion button.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/runtime.h"
#include "engine/gfx/texture.h"
#include "engine/gui/button.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/net/http_client.h"
#include "engine/net/link_opener.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "net/local_http_server.h"
#include "services/button_image_loader.h"
#include "services/rate_system.h"
#include "test_support.h"

namespace {

using testing_support::FramesUntil;
using testing_support::LocalHttpServer;
using testing_support::TestApp;

// A panel object holding RateSystem, a first child (the panel's look), five
// stars and a submit button.
std::vector<engine::SceneEntry> RatingScene(std::string package) {
  // The package name is captured by value because the lambda runs later, when the scene is loaded.
  return {{"menu", [package](engine::Scene& s) {
             auto& panel = s.CreateObject("Rate Panel");
             auto& look = s.CreateObject("Look", &panel);
             // Switched off here so that a test can see RateSystem switch it on at start.
             look.SetActive(false);
             auto& rate = panel.AddComponent<RateSystem>();
             for (int i = 0; i < 5; ++i) rate.Stars.push_back(&s.CreateObject("Star " + std::to_string(i), &panel));
             rate.SubmiteButton = &s.CreateObject("Submit", &panel);
             rate.NextButton = &s.CreateObject("Not Now", &panel);
             rate.pakagename = package;
           }}};
}

// Takes the place of the real link opener and keeps each address instead of opening it. The opener
// holds a pointer to this object, so it must not be moved or copied away after Attach.
struct Opened {
  std::vector<std::string> urls;
  void Attach(engine::Runtime& rt) {
    rt.links().SetOpener([this](const std::string& url) {
      urls.push_back(url);
      // Reports the link as opened, so callers go on as after a success.
      return true;
    });
  }
};

std::vector<bool> StarsShown(const RateSystem& r) {
  std::vector<bool> out;
  // Reads each star's own flag, whether or not the panel above it is active.
  for (auto* s : r.Stars) out.push_back(s->activeSelf());
  return out;
}

TEST(RateSystem, StartShowsTheLookAndHidesStarsAndSubmit) {
  TestApp app(RatingScene("com.example.game"));
  app.Frame();
  auto& rate = *app.scene().FindComponent<RateSystem>();
  EXPECT_TRUE(app.scene().Find("Look")->activeSelf());
  EXPECT_EQ(StarsShown(rate), std::vector<bool>(5, false));
  EXPECT_FALSE(rate.SubmiteButton->activeSelf());
  EXPECT_EQ(rate.Value, 0);
}

// SetStarTo takes an index from 0 and Value is the number of stars: index 2 gives Value 3, lights
// the first three and brings up the submit button. A lower choice afterwards puts out the stars
// above it.
TEST(RateSystem, SetStarToLightsStarsAndOffersSubmitFromThree) {
  TestApp app(RatingScene("com.example.game"));
  app.Frame();
  auto& rate = *app.scene().FindComponent<RateSystem>();
  rate.SetStarTo(0);
  EXPECT_EQ(rate.Value, 1);
  EXPECT_EQ(StarsShown(rate), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_FALSE(rate.SubmiteButton->activeSelf());
  rate.SetStarTo(2);
  EXPECT_EQ(rate.Value, 3);
  EXPECT_EQ(StarsShown(rate), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_TRUE(rate.SubmiteButton->activeSelf());
  rate.SetStarTo(1);
  EXPECT_FALSE(rate.SubmiteButton->activeSelf()) << "two stars take the submit button away again";
  engine::LogCapture log;
  // 5 is one past the last index and -1 one before the first. Each is refused with one warning,
  // and Value stays at the 2 that SetStarTo(1) left.
  rate.SetStarTo(5);
  rate.SetStarTo(-1);
  EXPECT_EQ(rate.Value, 2) << "no such star: nothing changes";
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 2);
}

// No frame runs between SetActive and the checks, so the time scale has to change as part of
// switching the panel, however it is closed or reopened.
TEST(RateSystem, TheGameIsPausedWhileThePanelShows) {
  TestApp app(RatingScene("com.example.game"));
  app.Frame();
  EXPECT_EQ(app.runtime().time().timeScale(), 0);
  auto& panel = *app.scene().Find("Rate Panel");
  panel.SetActive(false);  // closed another way (the scene's "not now")
  EXPECT_EQ(app.runtime().time().timeScale(), 1);
  panel.SetActive(true);
  EXPECT_EQ(app.runtime().time().timeScale(), 0);
}

TEST(RateSystem, SubmiteWithOneStarDoesNothingWithTwoOpensTheStore) {
  TestApp app(RatingScene("com.example.game"));
  Opened opened;
  opened.Attach(app.runtime());
  app.Frame();
  auto& rate = *app.scene().FindComponent<RateSystem>();
  engine::LogCapture log;

  // Index 0 is one star: Submite leaves the panel open, the game paused and the rating unsaved, so
  // the player can still choose again.
  rate.SetStarTo(0);
  rate.Submite();
  EXPECT_TRUE(opened.urls.empty());
  EXPECT_FALSE(app.runtime().prefs().HasKey("IsRated"));
  EXPECT_TRUE(rate.gameObject().activeSelf());
  EXPECT_EQ(app.runtime().time().timeScale(), 0);

  rate.SetStarTo(1);  // two stars: only reachable by a call like this one
  rate.Submite();
  const std::string page = "https://play.google.com/store/apps/details?id=com.example.game";
  EXPECT_EQ(opened.urls, std::vector<std::string>{page});
  EXPECT_EQ(log.Count(page), 1) << "the address goes to the log too";
  // Saved as rated at the same step that opens the page, closes the panel and lets the game run
  // on.
  EXPECT_EQ(app.runtime().prefs().GetInt("IsRated"), 1);
  EXPECT_FALSE(rate.gameObject().activeSelf());
  EXPECT_EQ(app.runtime().time().timeScale(), 1);
}

// The first package is empty; the second holds "&" and "=", which would add another parameter to
// the store address. Neither opens a page, but the panel still closes and the game resumes, so a
// scene set up without a package cannot leave the player stuck in the pause.
TEST(RateSystem, SubmiteWithoutAValidPackageOpensNothing) {
  for (std::string package : {"", "com.example&id=evil"}) {
    TestApp app(RatingScene(package));
    Opened opened;
    opened.Attach(app.runtime());
    app.Frame();
    auto& rate = *app.scene().FindComponent<RateSystem>();
    engine::LogCapture log;
    rate.SetStarTo(4);
    rate.Submite();
    EXPECT_TRUE(opened.urls.empty());
    EXPECT_EQ(log.CountContaining("No store page to open"), 1);
    EXPECT_FALSE(rate.gameObject().activeSelf());
    EXPECT_EQ(app.runtime().time().timeScale(), 1);
  }
}

// The promotion button on a canvas, with the picture the scene gave it.
std::vector<engine::SceneEntry> PromotionScene(std::string url, std::shared_ptr<engine::Texture> initial) {
  // The loader sits on the button's own object, next to the Image whose picture it replaces. The
  // starting texture is shared with the test, which can then tell by pointer whether it was
  // replaced.
  return {{"menu", [url, initial](engine::Scene& s) {
             auto& canvas = engine::CreateCanvas(s, "Canvas");
             auto& button = engine::CreateButton(canvas.gameObject(), "Promotion", "");
             button.gameObject().GetComponent<engine::Image>()->sprite.texture = initial;
             auto& loader = button.gameObject().AddComponent<ButtonImageLoader>();
             loader.button = &button;
             loader.jsonURL = url;
           }}};
}

// Serves the documents and the picture from a local server, so the tests run the loader's real
// requests. A document is put under a bare name and asked for with a leading slash.
class PromotionButton : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running());
    engine::Files::SetPersistentDataPath(scratch.path());  // where PNG encoding works
    engine::Texture picture(4, 2);
    // One coloured pixel away from the corner shows later that the picture arrived with its
    // colours and its orientation intact.
    picture.SetPixel(1, 1, {10, 200, 30, 255});
    std::vector<uint8_t> png;
    ASSERT_TRUE(picture.EncodePng(png));
    server.Put("promo.png", std::string(png.begin(), png.end()));
    server.Put("promo.json", Doc("/promo.png", "https://example.com/other-game"));
    server.Put("missing.json", Doc("/status/404", "https://example.com/other-game"));
    server.Put("huge.json", Doc("/huge.png", "https://example.com/other-game"));
    server.Put("evil.json", Doc("/promo.png", "javascript:alert(1)"));
  }
  // Pastes both values into the JSON as they are, so they must not contain quotes or backslashes.
  std::string Doc(const std::string& picture, const std::string& link) {
    return R"({"buttonImageURL":")" + server.Url(picture) + R"(","buttonLink":")" + link + R"("})";
  }
  // Runs until both of the loader's requests are over.
  void Settle(TestApp& app) {
    // The loader asks for the picture only once the document has come in, so one wait is not
    // enough. The two frames in between let the first answer be handled and the second request
    // start; if there is no second request, the second wait ends at once.
    app.Frame();
    ASSERT_GE(FramesUntil(app, [&] { return app.runtime().http().pendingOnWorker() == 0; }), 0);
    app.Frames(2);
    ASSERT_GE(FramesUntil(app, [&] { return app.runtime().http().pendingOnWorker() == 0; }), 0);
    app.Frames(2);
  }
  testing_support::TempDir scratch;
  LocalHttpServer server;
  std::shared_ptr<engine::Texture> initial = std::make_shared<engine::Texture>(1, 1);
};

TEST_F(PromotionButton, SetsThePictureAndTheLink) {
  TestApp app(PromotionScene(server.Url("/promo.json"), initial));
  Opened opened;
  opened.Attach(app.runtime());
  Settle(app);
  auto& loader = *app.scene().FindComponent<ButtonImageLoader>();
  ASSERT_TRUE(loader.buttonImage);
  auto picture = loader.buttonImage->sprite.texture;
  ASSERT_TRUE(picture);
  EXPECT_NE(picture, initial);
  EXPECT_EQ(picture->width(), 4);
  EXPECT_EQ(picture->height(), 2);
  EXPECT_EQ(picture->GetPixel(1, 1), (engine::Rgba32{10, 200, 30, 255}));
  // The full texture is used, whatever part of the old one the sprite showed.
  EXPECT_EQ(loader.buttonImage->sprite.uvRect, engine::Vec4(0, 0, 1, 1));
  EXPECT_EQ(loader.buttonLink, "https://example.com/other-game");
  loader.button->onClick.Invoke();
  EXPECT_EQ(opened.urls, std::vector<std::string>{"https://example.com/other-game"});
}

TEST_F(PromotionButton, AFailedPictureKeepsTheOldOneButTheLinkIsSet) {
  struct Case {
    std::string doc;
    std::string line;  // the cause, named
  };
  // The first picture fails in the download, the second for its size: 20000 pixels a side against
  // a limit of 2048. Both leave the old texture in place, and the link, which comes from the
  // document, is set all the same.
  for (const Case& c : {Case{"/missing.json", "Failed to download image: HTTP error 404"},
                        Case{"/huge.json", "Failed to download image: Picture of 20000 x 20000 pixels is larger than 2048 x 2048"}}) {
    SCOPED_TRACE(c.doc);
    engine::LogCapture log;
    TestApp app(PromotionScene(server.Url(c.doc), initial));
    Settle(app);
    auto& loader = *app.scene().FindComponent<ButtonImageLoader>();
    EXPECT_EQ(loader.buttonImage->sprite.texture, initial);
    EXPECT_EQ(loader.buttonLink, "https://example.com/other-game");
    EXPECT_EQ(log.Count(c.line), 1);
  }
}

// A 2048 x 2048 remote picture on a 240 x 80 button is kept at the button's
// size, not at 16 MiB.
TEST_F(PromotionButton, ALargePictureIsKeptAtTheSizeItIsDrawn) {
  engine::Texture big(2048, 2048);
  std::vector<uint8_t> png;
  ASSERT_TRUE(big.EncodePng(png));
  server.Put("big.png", std::string(png.begin(), png.end()));
  server.Put("big.json", Doc("/big.png", "https://example.com/other-game"));
  TestApp app(PromotionScene(server.Url("/big.json"), initial));
  Settle(app);
  auto& loader = *app.scene().FindComponent<ButtonImageLoader>();
  auto picture = loader.buttonImage->sprite.texture;
  ASSERT_TRUE(picture);
  ASSERT_NE(picture, initial);
  const engine::Rect& drawn = engine::RectOf(*loader.button).screenRect();
  // Makes sure the layout has given the button a size; the limits below mean nothing without one.
  ASSERT_GT(drawn.width, 0);
  // Rounded up because the drawn size may be a fraction. The picture is square, so the button's
  // shorter side sets the limit: 80 x 80 on a button drawn at 240 x 80.
  EXPECT_LE(picture->width(), int(std::ceil(drawn.width)));
  EXPECT_LE(picture->height(), int(std::ceil(drawn.height)));
  EXPECT_EQ(picture->width(), picture->height()) << "the shape is kept";
}

TEST_F(PromotionButton, NoDocumentNoLinkAndAPressDoesNothing) {
  engine::LogCapture log;
  // Here the document itself is answered with 404, so neither a picture nor a link is ever known.
  // The press must then end in a log line and not in an attempt to open an empty address.
  TestApp app(PromotionScene(server.Url("/status/404"), initial));
  Opened opened;
  opened.Attach(app.runtime());
  Settle(app);
  auto& loader = *app.scene().FindComponent<ButtonImageLoader>();
  EXPECT_EQ(log.Count("Failed to download JSON: HTTP error 404"), 1);
  EXPECT_EQ(loader.buttonImage->sprite.texture, initial);
  loader.button->onClick.Invoke();
  EXPECT_TRUE(opened.urls.empty());
  EXPECT_EQ(log.Count("The promotion button has no link yet; nothing to open"), 1);
}

// The document is well formed and its picture loads; only the link has a scheme other than the
// web's. The refusal comes before the opener, so the recorder stays empty although it is attached.
TEST_F(PromotionButton, ALinkThatIsNotWebIsRefused) {
  engine::LogCapture log;
  TestApp app(PromotionScene(server.Url("/evil.json"), initial));
  Opened opened;
  opened.Attach(app.runtime());
  Settle(app);
  auto& loader = *app.scene().FindComponent<ButtonImageLoader>();
  loader.button->onClick.Invoke();
  EXPECT_TRUE(opened.urls.empty());
  EXPECT_EQ(log.CountContaining("Refused to open link"), 1);
}

TEST_F(PromotionButton, LoadButtonDataFetchesAgain) {
  TestApp app(PromotionScene(server.Url("/promo.json"), initial));
  Settle(app);
  auto& loader = *app.scene().FindComponent<ButtonImageLoader>();
  // Replaces the document under the same name, so the second fetch gets the new link only if the
  // loader really asks the server again.
  server.Put("promo.json", Doc("/promo.png", "https://example.com/newer"));
  loader.LoadButtonData();
  Settle(app);
  EXPECT_EQ(loader.buttonLink, "https://example.com/newer");
}

}  // namespace
