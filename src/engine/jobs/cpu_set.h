#pragma once
// Which CPUs the process may run on, and how many workers that leaves room for.
//
// The job pool sizes itself from here: the CPUs of the process's affinity mask
// (a phone's task set, a pinned run), not every CPU the device has, less one
// core for the frame thread. Where the system gives each core's relative
// capacity (Linux and Android on big.LITTLE chips:
// /sys/devices/system/cpu/cpuN/cpu_capacity), the workers keep to the big
// cores, so terrain work does not crawl on a little core while the frame
// thread waits for it. Any thread; reads the system each call.
#include <string>
#include <vector>

namespace engine {

class CpuSet {
 public:
  // The CPUs this process may run on (sched_getaffinity), ascending; every
  // online CPU where the mask cannot be read.
  static std::vector<int> Allowed();
  // Each CPU's capacity from `sysRoot`/cpuN/cpu_capacity; 0 where not given.
  static std::vector<int> Capacities(const std::vector<int>& cpus,
                                     const std::string& sysRoot = "/sys/devices/system/cpu");
  // The big cores among `cpus`: those whose capacity is at least half the
  // largest. All of `cpus` when no capacity is known or all are alike.
  static std::vector<int> BigCores(const std::vector<int>& cpus, const std::vector<int>& capacities);
  // Workers for `cpus` usable CPUs: one for each but the frame thread's, at
  // least one.
  static int WorkersFor(int cpus);
  // Binds the calling thread to `cpus` (no effect when empty or not
  // supported); false when the system refused.
  static bool BindCurrentThread(const std::vector<int>& cpus);
};

}  // namespace engine
