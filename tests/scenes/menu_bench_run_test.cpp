// --bench-menu-frames with --services: the menu's frames measured while its
// requests wait on a slow loopback server, without building anything again.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "net/local_http_server.h"
#include "test_support.h"

namespace {

using testing_support::LocalHttpServer;
using testing_support::TempDir;

TEST(MenuBenchRun, MeasuresTheMenusFramesWithItsRequestsInFlight) {
  LocalHttpServer server;
  ASSERT_TRUE(server.running());
  TempDir data;
  const std::string services = data.path() + "/services.json";
  // Each answer takes 1.5 seconds, which keeps the requests open while frames are being measured.
  const std::string slow = server.Url("/slow?ms=1500");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the child process reads it.
  std::ofstream(services) << R"({"sceneSwitchUrl": ")" << slow << R"(", "rateSwitchUrl": ")" << slow
                          << R"(", "promotionUrl": ")" << slow << R"("})";
  testing_support::ChildRun run = testing_support::RunGame(
      {"--headless", "--data-dir", data.path(), "--services", services, "--bench-menu-frames", "60"},
      std::chrono::seconds(60));
  ASSERT_TRUE(run.exited()) << run.output;
  EXPECT_EQ(run.exitCode(), 0) << run.output;
  std::smatch m;
  // Group 1 counts the frames with requests in flight and group 3 the most requests at once. The
  // part after "without" may be a bare count with no times.
  const std::regex line(
      R"(bench-menu-frames: 60 frames; with requests in flight (\d+) \(median [\d.]+ ms, max [\d.]+ ms\); without (\d+|\d+ \(median [\d.]+ ms, max [\d.]+ ms\)); most requests at once (\d+))");
  ASSERT_TRUE(std::regex_search(run.output, m, line)) << run.output;
  EXPECT_GT(std::stoi(m[1]), 0) << "frames came while the switches waited";
  // All three entries share one address, yet each must count as its own request.
  EXPECT_EQ(std::stoi(m[3]), 3) << "the scene switch, the rate switch and the promotion document";
}

TEST(MenuBenchRun, AServicesFileThatCannotBeReadIsAUsageError) {
  TempDir data;
  // The data folder is new and none.json was not written to it, so the path names no file.
  testing_support::ChildRun run =
      testing_support::RunGame({"--headless", "--data-dir", data.path(), "--services", data.path() + "/none.json"},
                               std::chrono::seconds(30));
  ASSERT_TRUE(run.exited());
  EXPECT_EQ(run.exitCode(), 2);
  EXPECT_NE(run.output.find("--services: cannot read"), std::string::npos) << run.output;
}

}  // namespace
