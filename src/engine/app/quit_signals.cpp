#include "engine/app/quit_signals.h"

#include <signal.h>

#include <atomic>

namespace engine {
namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

extern "C" void OnQuitSignal(int signal) { received.store(signal, std::memory_order_relaxed); }

}  // namespace

void QuitSignals::Install() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes go on rather than failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
  // A file-size limit (ulimit -f) would otherwise kill the game at its first
  // save; ignored, the write fails with EFBIG and is retried and reported like
  // a full disk.
  signal(SIGXFSZ, SIG_IGN);
}

int QuitSignals::Received() { return received.load(std::memory_order_relaxed); }

void QuitSignals::Clear() { received.store(0, std::memory_order_relaxed); }

const char* QuitSignals::Name(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace engine
