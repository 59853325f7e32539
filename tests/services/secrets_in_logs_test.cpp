// A damaged settings file must not put its secrets in the log: the parser's
// own messages quote the text around the fault, and that text is the key.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "services/services_config.h"
#include "test_support.h"

namespace {

// 86 letters, digits and underscores, as an SDK key is.
const std::string kKey =
    "Zq7_Xw3Kp9Lm2Nb8Vc4Rt6Ys1Ud5Fg0Hj7Ek3Wa9Qs2Ed8Rf4Tg6Yh1Uj5Ik0Ol7Pz3Xc9Vb2Nm8Mq4Wt6Ea1R";

// Whether any run of 8 characters of the key shows in the log.
bool LeaksKey(const engine::LogCapture& log) {
  for (const std::string& line : log.Texts())
    for (size_t i = 0; i + 8 <= kKey.size(); ++i)
      if (line.find(kKey.substr(i, 8)) != std::string::npos) return true;
  return false;
}

// Files damaged around the key in the ways a cut-off copy or a bad edit leaves them.
std::vector<std::string> DamagedFiles() {
  return {
      R"({"adSdkKey": ")" + kKey,                                 // cut off inside the key
      R"({"adSdkKey": ")" + kKey + R"(", "rewardedAdUnit": )",    // cut off after it
      R"({"adSdkKey": ")" + kKey + R"(" "interstitialAdUnit": "x"})",  // a comma missing
      R"({"adSdkKey": ")" + kKey.substr(0, 40) + "\\q" + kKey.substr(40) + R"("})",  // a bad escape
      R"({"adSdkKey": )" + kKey + "}",                            // the quotes lost
      R"({"adSdkKey": ")" + kKey + "\x01" + R"("})",              // a control character
  };
}

TEST(SecretsInLogs, ADamagedServicesFileLogsWhereNotWhat) {
  // Undamaged, the same file gives the key: each case below fails by its damage alone.
  ASSERT_EQ(ServicesConfig::Read(R"({"adSdkKey": ")" + kKey + R"("})").adSdkKey, kKey);
  for (const std::string& text : DamagedFiles()) {
    SCOPED_TRACE(text.substr(0, 24));
    engine::LogCapture log;
    ServicesConfig config = ServicesConfig::Read(text);
    EXPECT_EQ(config.adSdkKey, "") << "the defaults, not half a file";
    EXPECT_EQ(log.CountContaining("The services' build settings are damaged (not valid JSON at byte "), 1);
    EXPECT_FALSE(LeaksKey(log));
  }
}

TEST(SecretsInLogs, ADamagedStoredSettingsFileLogsWhereNotWhat) {
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  for (const std::string& text : DamagedFiles()) {
    SCOPED_TRACE(text.substr(0, 24));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    engine::LogCapture log;
    engine::Prefs prefs(path);
    EXPECT_EQ(log.CountContaining("are damaged (not valid JSON at byte "), 1);
    EXPECT_FALSE(LeaksKey(log));
  }
}

}  // namespace
