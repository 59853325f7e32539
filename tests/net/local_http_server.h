#pragma once
// A real HTTP server on a free loopback port for the network tests: the
// script http_test_server.py beside this file, run with python3. It serves the
// files written with Put() and the made-up replies the script lists (/hang,
// /slow, /redirect, /big, /huge.png, /status/N).
#include <sys/types.h>

#include <string>

#include "test_support.h"

namespace testing_support {

class LocalHttpServer {
 public:
  enum class Scheme { Http, Https };
  // Https: the server holds a certificate for "localhost" signed by a test
  // authority made for this server alone (CaPem), over TLS.
  explicit LocalHttpServer(Scheme scheme = Scheme::Http);
  ~LocalHttpServer();  // closes the server's input (it stops), then reaps it
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool running() const { return port_ > 0; }
  // "http://127.0.0.1:PORT" + path, or "https://localhost:PORT" + path
  // (path starts with '/').
  std::string Url(const std::string& path) const;
  // Https: the test authority's certificate, and one of another authority
  // that signed nothing here (PEM).
  std::string CaPem() const;
  std::string StrangerCaPem() const;
  // Serves `body` at "/" + name from now on.
  void Put(const std::string& name, const std::string& body);

 private:
  TempDir dir_;
  TempDir tls_;
  Scheme scheme_;
  pid_t pid_ = -1;
  int input_ = -1;  // the server's standard input
  int port_ = 0;
};

// Runs frames of the app (1/60 s of game time each, a real millisecond apart)
// until `done` holds or `realSeconds` of real time have passed; returns the
// number of frames run, or -1 on timeout.
int FramesUntil(TestApp& app, const std::function<bool()>& done, double realSeconds = 10);

}  // namespace testing_support
