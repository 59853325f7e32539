#pragma once
// SIGTERM, SIGINT and SIGHUP ask the app to quit through its normal path
// (the scene's quit hooks, its saves, the settings), the way a window close
// does, instead of ending the process at once.
//
// The handler only stores the signal's number in a lock-free atomic, which is
// all a signal handler may safely do; the frame loop reads it at the start of
// every frame. A later signal of the three is taken the same way (the quit
// path is bounded and says what it waits for). Install also ignores SIGXFSZ,
// so a file-size limit fails a write (EFBIG) instead of ending the process.
namespace engine {

class QuitSignals {
 public:
  // Installs the handlers; repeated calls do nothing more. Any thread.
  static void Install();
  // The signal that asked to quit, or 0. Any thread.
  static int Received();
  // Forgets a received signal (tests, a run that has quit).
  static void Clear();
  // "SIGTERM" and so on, for log lines.
  static const char* Name(int signal);
};

}  // namespace engine
