// HTTPS as the phone does it: its curl has no certificate store, so the app
// hands curl the bundle it carries; here against a loopback TLS server whose
// certificate (for "localhost") a test authority made for it signed.
#include <gtest/gtest.h>

#include <memory>

#include "engine/files/assets.h"
#include "engine/files/files.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene.h"
#include "net/local_http_server.h"
#include "test_support.h"

namespace {

using testing_support::FramesUntil;
using testing_support::LocalHttpServer;
using testing_support::TempDir;
using testing_support::TestApp;

std::vector<engine::SceneEntry> Empty() {
  return {{"s", [](engine::Scene& s) { s.CreateObject("o"); }}};
}

engine::AppOptions WithCaBundle(std::string asset) {
  engine::AppOptions o;
  o.caBundle = std::move(asset);
  return o;
}

class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running());
    ASSERT_NE(server.CaPem().find("BEGIN CERTIFICATE"), std::string::npos) << "openssl made no test authority";
    server.Put("doc.json", R"({"rate":"yes"})");
  }
  // The request's error, or "" when it succeeded with the document.
  std::string Fetch(TestApp& app, const std::string& url) {
    engine::HttpRequest r = app.runtime().http().GetText(url);
    if (FramesUntil(app, [&] { return r.isDone(); }, 20) < 0) return "timed out";
    if (!r.succeeded()) return r.error().empty() ? "failed" : r.error();
    return r.text() == R"({"rate":"yes"})" ? "" : "wrong document: " + r.text();
  }

  LocalHttpServer server{LocalHttpServer::Scheme::Https};
};

TEST_F(HttpsTest, TrustsTheBundleItIsGivenAndNothingElse) {
  struct Case {
    const char* what;
    std::string bundle;
    bool trusted;
  } cases[] = {
      {"the authority that signed", server.CaPem(), true},
      {"that authority among others", server.StrangerCaPem() + server.CaPem(), true},
      {"only another authority", server.StrangerCaPem(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp app{Empty(), WithCaBundle("")};
    app.runtime().http().caBundle = std::make_shared<const std::string>(c.bundle);
    std::string error = Fetch(app, server.Url("/doc.json"));
    if (c.trusted) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error, "");
    }
  }
}

TEST_F(HttpsTest, ACertificateForAnotherHostNameIsRefused) {
  TestApp app{Empty(), WithCaBundle("")};
  app.runtime().http().caBundle = std::make_shared<const std::string>(server.CaPem());
  std::string url = server.Url("/doc.json");
  ASSERT_EQ(Fetch(app, url), "");
  url.replace(url.find("localhost"), 9, "127.0.0.1");  // the same server, a name its certificate lacks
  EXPECT_NE(Fetch(app, url), "");
}

// The build's setting names an asset; the app reads it at start and every
// request trusts it. A missing bundle is said once, and HTTPS then fails.
TEST_F(HttpsTest, TheAppTrustsTheBundleAssetItsBuildNames) {
  TempDir assets;
  ASSERT_TRUE(engine::Files::CreateDirectories(assets.path() + "/certs"));
  ASSERT_TRUE(engine::Files::WriteAtomic(assets.path() + "/certs/ca-certificates.crt", server.CaPem()));
  const std::string realAssets = engine::Assets::Folder();
  engine::Assets::UseFolder(assets.path());
  {
    TestApp app{Empty(), WithCaBundle("certs/ca-certificates.crt")};
    EXPECT_EQ(Fetch(app, server.Url("/doc.json")), "");
  }
  {
    engine::LogCapture log;
    TestApp app{Empty(), WithCaBundle("certs/missing.crt")};
    EXPECT_EQ(log.Count("No CA certificates in the asset certs/missing.crt: HTTPS requests will fail"), 1);
    EXPECT_NE(Fetch(app, server.Url("/doc.json")), "");
  }
  engine::Assets::UseFolder(realAssets);
}

}  // namespace
