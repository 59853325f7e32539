/*
 * Reads the CPU time of the calling thread or, as user plus system time, of the whole process; a
 * failed reading gives 0.
 */
#include "engine/time/cpu_clock.h"

#include <sys/resource.h>
#include <time.h>

namespace engine {

double CpuClock::ThreadSeconds() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double CpuClock::ProcessSeconds() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace engine
