/*
 * Turns the affinity mask into a list of CPU numbers, looks up a capacity for each and picks the
 * big cores from the two lists, which are matched by index. Nothing is kept between calls, so the
 * caller passes each result on to the next step.
 */
#include "engine/jobs/cpu_set.h"

#include <algorithm>
#include <fstream>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

std::vector<int> CpuSet::Allowed() {
  std::vector<int> cpus;
#if defined(__linux__)
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof(mask), &mask) == 0) {
    for (int i = 0; i < CPU_SETSIZE; ++i)
      if (CPU_ISSET(i, &mask)) cpus.push_back(i);
  }
#endif
  if (cpus.empty()) {
    const int n = std::max(1, int(std::thread::hardware_concurrency()));
    for (int i = 0; i < n; ++i) cpus.push_back(i);
  }
  return cpus;
}

std::vector<int> CpuSet::Capacities(const std::vector<int>& cpus, const std::string& sysRoot) {
  std::vector<int> out;
  out.reserve(cpus.size());
  for (int cpu : cpus) {
    std::ifstream in(sysRoot + "/cpu" + std::to_string(cpu) + "/cpu_capacity");
    int capacity = 0;
    // A missing file, unreadable text or a negative figure becomes 0, so the result still has one
    // entry per CPU.
    if (!(in >> capacity) || capacity < 0) capacity = 0;
    out.push_back(capacity);
  }
  return out;
}

std::vector<int> CpuSet::BigCores(const std::vector<int>& cpus, const std::vector<int>& capacities) {
  if (capacities.size() != cpus.size()) return cpus;
  const int largest = capacities.empty() ? 0 : *std::max_element(capacities.begin(), capacities.end());
  // A core without a figure among ones with figures says nothing: keep all.
  if (largest <= 0 || std::find(capacities.begin(), capacities.end(), 0) != capacities.end()) return cpus;
  std::vector<int> big;
  // Doubling avoids rounding half the largest: of 1024, 512 and 400, 512 passes (1024 >= 1024) and
  // 400 does not (800 < 1024).
  for (size_t i = 0; i < cpus.size(); ++i)
    if (2 * capacities[i] >= largest) big.push_back(cpus[i]);
  return big;
}

int CpuSet::WorkersFor(int cpus) { return std::max(1, cpus - 1); }

bool CpuSet::BindCurrentThread(const std::vector<int>& cpus) {
  if (cpus.empty()) return true;
#if defined(__linux__)
  cpu_set_t mask;
  CPU_ZERO(&mask);
  for (int cpu : cpus)
    if (cpu >= 0 && cpu < CPU_SETSIZE) CPU_SET(cpu, &mask);
  // Pid 0 means the calling thread, so other threads keep their own masks.
  return sched_setaffinity(0, sizeof(mask), &mask) == 0;
#else
  return true;
#endif
}

}  // namespace engine
