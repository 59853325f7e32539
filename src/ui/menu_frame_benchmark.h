#pragma once
// --bench-menu-frames N: times the main menu's first N frames from the real
// clock, splitting those with requests in flight on the HTTP worker (the
// scene switch, the rate switch, the promotion document and picture) from
// those without, prints one line and ends the run:
//
//   bench-menu-frames: 300 frames; with requests in flight 41 (median 2.10 ms,
//   max 9.80 ms); without 258 (median 1.90 ms, max 4.00 ms); most requests at
//   once 3
//
// Point the services at a slow server with --services FILE to watch the
// menu while they wait. The frame that builds the scene is left out.
// Frame thread only.
#include <string>
#include <vector>

#include "engine/scene/component.h"

class MenuFrameBenchmark : public engine::Behaviour<MenuFrameBenchmark> {
 public:
  int frames = 300;  // set in the scene

  void Update() override;
  // The result line for the frames so far.
  std::string Report() const;

 private:
  std::vector<double> withRequests_, without_;  // ms
  int mostAtOnce_ = 0;
  bool first_ = true;
  bool printed_ = false;
};
