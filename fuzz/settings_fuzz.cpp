// Any bytes as the stored settings file: reading never crashes, every value
// read is a finite number of its type, and what is saved reads back the same.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}

// One folder per fuzzing process, in memory where the machine has it.
const std::string& Folder() {
  static const std::string dir = [] {
    std::string root = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string d = root + "/settings-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(d);
    engine::Log::SetStderr(false);
    return d;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/prefs.json";
  std::error_code ec;
  std::filesystem::remove_all(path + ".damaged", ec);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  const char* keys[] = {"WalkingSpeed", "RunningSpeed", "CameraSpeed", "RenderDistance", "a", ""};
  float floats[6];
  int ints[6];
  bool has[6];
  {
    engine::Prefs prefs(path);
    for (int i = 0; i < 6; ++i) {
      has[i] = prefs.HasKey(keys[i]);
      floats[i] = prefs.GetFloat(keys[i]);
      ints[i] = prefs.GetInt(keys[i]);
      Check(std::isfinite(floats[i]) || !has[i]);
      Check(has[i] || (floats[i] == 0 && ints[i] == 0));
    }
    prefs.SetInt("fuzz", 1);  // dirty: the file is written whole at the end
  }
  engine::Prefs again(path);
  Check(again.GetInt("fuzz") == 1);
  for (int i = 0; i < 6; ++i) {
    Check(again.HasKey(keys[i]) == has[i]);
    Check(again.GetInt(keys[i]) == ints[i]);
    Check(again.GetFloat(keys[i]) == floats[i] || (std::isnan(again.GetFloat(keys[i])) && std::isnan(floats[i])));
  }
  return 0;
}
