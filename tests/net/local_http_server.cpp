/*
 * Runs a python3 child for the life of the object, steered through two pipes: the child prints its
 * port on standard output, and the end of its standard input asks it to stop. Bodies reach it
 * through a temporary folder named on its command line. Construction blocks until the port line or
 * the end of output arrives, so Url() has its port right after.
 */
#include "net/local_http_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files/files.h"

extern char** environ;

namespace testing_support {

LocalHttpServer::LocalHttpServer(Scheme scheme) : scheme_(scheme) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) {
    ADD_FAILURE() << "no pipes for the test server";
    return;
  }
  // Our ends stay ours: not inherited by this or any other child.
  fcntl(in[1], F_SETFD, FD_CLOEXEC);
  fcntl(out[0], F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string script = std::string(GAME_TEST_DIR) + "/net/http_test_server.py";
  std::string dirArg = dir_.path();
  std::string tlsArg = tls_.path();
  // These pointers reach into the local strings, which must stay alive and unchanged until the
  // spawn.
  std::vector<char*> argv = {const_cast<char*>("python3"), script.data(), const_cast<char*>("--dir"), dirArg.data()};
  if (scheme == Scheme::Https) {
    argv.push_back(const_cast<char*>("--tls"));
    argv.push_back(tlsArg.data());
  }
  argv.push_back(nullptr);
  int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // While this process held a write end, the read loop below would never see end of file if the
  // child died before printing a port.
  close(out[1]);
  input_ = in[1];
  if (rc != 0) {
    pid_ = -1;
    close(out[0]);
    ADD_FAILURE() << "could not start python3 for the test server";
    return;
  }
  // The first line is the port.
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) ADD_FAILURE() << "the test server gave no port";
}

LocalHttpServer::~LocalHttpServer() {
  if (input_ >= 0) close(input_);
  // A pid of -1 must not get further: waitpid would take any child and kill would signal every
  // process it may.
  if (pid_ <= 0) return;
  // 200 polls of 10 ms give the child about two seconds to leave by itself.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);  // our own child, stuck
  waitpid(pid_, nullptr, 0);
}

std::string LocalHttpServer::Url(const std::string& path) const {
  if (scheme_ == Scheme::Https) return "https://localhost:" + std::to_string(port_) + path;
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Empty when the file cannot be read, as with Http, where the script is not told of this folder.
std::string LocalHttpServer::CaPem() const { return engine::Files::ReadAll(tls_.path() + "/ca.pem").value_or(""); }

std::string LocalHttpServer::StrangerCaPem() const {
  return engine::Files::ReadAll(tls_.path() + "/stranger-ca.pem").value_or("");
}

void LocalHttpServer::Put(const std::string& name, const std::string& body) {
  engine::Files::WriteAtomic(dir_.path() + "/" + name, body);
}

int FramesUntil(TestApp& app, const std::function<bool()>& done, double realSeconds) {
  auto start = std::chrono::steady_clock::now();
  int frames = 0;
  // The condition is tested before the clock, so one that already holds returns 0 without running
  // a frame.
  while (!done()) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > realSeconds) return -1;
    app.Frame();
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return frames;
}

}  // namespace testing_support
