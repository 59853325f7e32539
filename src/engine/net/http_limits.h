#pragma once
// The bounds every HTTP request of the game is held to. A remote server is
// outside input: it decides nothing about how long we wait, how much we keep
// or which scheme we follow.
#include <cstddef>

namespace engine {

struct HttpLimits {
  // A phone on a weak network connects within a few seconds or not at all.
  long connectTimeoutMs = 10000;
  // Whole request, redirects included; a server that accepts and never answers
  // fails after this.
  long totalTimeoutMs = 20000;
  // Redirects followed (to http or https only); a chain of more is refused.
  long maxRedirects = 3;
  // Remote documents are a handful of members: 64 KiB is far more than any needs.
  size_t documentMaxBytes = 64 * 1024;
  // A button picture: 4 MiB of PNG or JPEG at most...
  size_t pictureMaxBytes = 4 * 1024 * 1024;
  // ...and at most 2048 x 2048 pixels (16 MiB decoded), read from the file's
  // header before anything is decoded.
  int pictureMaxWidth = 2048;
  int pictureMaxHeight = 2048;
  // Transfers that run at the same time; more requests wait in the worker's
  // queue, so memory stays bounded however many are asked for.
  long maxParallel = 8;
};

}  // namespace engine
