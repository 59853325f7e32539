// HTTP requests never cost a frame, and the worker's memory stays bounded.
//
// Work: a headless app on a manual clock whose scene holds N components, each
// waiting (co_await) on its own request to a loopback server of this file that
// answers after 3 seconds; one benchmark iteration is one whole frame of the
// app. BM_FrameWhileRequestsWait/0 is the same frame with nothing in flight.
// BM_ThousandRequests sends 1,000 requests of a 60 KB document to the same
// server (answering at once) through the 8 parallel transfers the limits
// allow, each reply let go of once read, and reports the resident memory
// added at the end ("rss_kb") and at most ("peak_rss_kb"), and the most
// requests the worker held at once (queued or transferring).
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app.h"
#include "engine/files/files.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace {

// A loopback server: every connection gets one reply, after `delayMs`.
class SlowServer {
 public:
  SlowServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 1024);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Accept(); });
  }
  ~SlowServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/doc"; }
  std::atomic<int> delayMs{3000};
  std::string body = R"({"sendtraffic":"no"})";

 private:
  void Accept() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::thread([this, c] {
        char buf[4096];
        ssize_t got = read(c, buf, sizeof buf);
        (void)got;
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        ssize_t sent = write(c, reply.data(), reply.size());
        (void)sent;
        close(c);
      }).detach();
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

SlowServer& Server() {
  static SlowServer server;
  return server;
}

class Waiter : public engine::Behaviour<Waiter> {
 public:
  std::string url;
  void Start() override { StartTask(Wait()); }
  engine::Task Wait() {
    engine::HttpRequest r = runtime().http().GetText(url);
    co_await r;
  }
};

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

std::unique_ptr<engine::App> MakeApp(int waiters, const std::string& url) {
  engine::Log::SetStderr(false);
  engine::AppOptions options;
  options.headless = true;
  options.dataDir = "/tmp/bench-net";
  std::vector<engine::SceneEntry> scenes{{"s", [waiters, url](engine::Scene& s) {
    for (int i = 0; i < waiters; ++i) s.CreateObject("waiter").AddComponent<Waiter>().url = url;
  }}};
  auto app = std::make_unique<engine::App>(options, scenes, std::make_unique<engine::ManualClock>());
  app->Start();
  return app;
}

void BM_FrameWhileRequestsWait(benchmark::State& state) {
  const int waiters = int(state.range(0));
  Server().delayMs = 3000;
  auto app = MakeApp(waiters, Server().Url());
  app->runtime().http().limits.maxParallel = 1000;  // every request truly in flight
  app->Frame();  // start hooks: the requests go out
  for (auto _ : state) app->Frame();
  state.counters["in_flight"] = app->runtime().http().pendingOnWorker();
  state.counters["frames"] = double(app->runtime().time().frameCount());
}
BENCHMARK(BM_FrameWhileRequestsWait)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

void BM_ThousandRequests(benchmark::State& state) {
  Server().delayMs = 0;
  Server().body = std::string(60 * 1024, 'x');
  auto app = MakeApp(0, "");
  engine::HttpClient& http = app->runtime().http();
  // Warm up: the worker thread and its first connection exist before measuring.
  { engine::HttpRequest r = http.GetText(Server().Url()); while (!r.isDone()) std::this_thread::yield(); }
  long before = ResidentKb();
  int mostHeld = 0;
  long peak = before;
  for (auto _ : state) {
    std::vector<engine::HttpRequest> requests;
    for (int i = 0; i < 1000; ++i) requests.push_back(http.GetText(Server().Url()));
    int done = 0, failed = 0;
    while (done < 1000) {
      mostHeld = std::max(mostHeld, http.pendingOnWorker());
      peak = std::max(peak, ResidentKb());
      for (auto& r : requests) {
        if (!r.valid() || !r.isDone()) continue;
        // Each caller lets go of its reply once read, as the components do.
        if (!r.succeeded()) ++failed;
        r.Dispose();
        ++done;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (failed) state.SkipWithError("some requests failed");
  }
  state.counters["rss_kb"] = double(ResidentKb() - before);
  state.counters["peak_rss_kb"] = double(peak - before);
  state.counters["held_at_once"] = mostHeld;
}
BENCHMARK(BM_ThousandRequests)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
