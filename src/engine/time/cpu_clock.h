#pragma once
// CPU time used so far, for the measured run modes: by the calling thread
// (its own CPU clock) and by the whole process (getrusage: every thread,
// the driver's and the workers' too). Seconds; 0 where the system has no such
// clock. Any thread.
namespace engine {

struct CpuClock {
  static double ThreadSeconds();
  static double ProcessSeconds();
};

}  // namespace engine
