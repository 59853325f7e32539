#include "storage/world_list.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <chrono>
#include <filesystem>
#include <random>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "storage/save_data_manager.h"
#include "storage/save_file_format.h"
#include "storage/world_lock.h"
#include "world/seed_text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kInfoFile = "Info.json";
// Hidden work folders: a copy being made, a world being deleted.
constexpr std::string_view kCopyPrefix = ".copy-";
constexpr std::string_view kDeletePrefix = ".delete-";

int64_t ToEpochMs(fs::file_time_type t) {
  using namespace std::chrono;
  // The file clock may count from another epoch than the system clock, so the file's distance from
  // now is moved over: a file changed 5 seconds ago becomes system time minus 5 seconds.
  auto system = time_point_cast<milliseconds>(t - fs::file_time_type::clock::now() + system_clock::now());
  return system.time_since_epoch().count();
}

// A unique suffix for the hidden work folders of this process.
std::string WorkSuffix() {
  // Process 4120 gets "4120-1", then "4120-2". Copies and deletes share the counter, which has no
  // lock, so calls must stay on one thread.
  static int counter = 0;
  return std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// std::isspace depends on the locale and is undefined for negative char values, which UTF-8 bytes
// can be.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int32_t DrawSeed() {
  std::random_device device;
  std::uniform_int_distribution<int32_t> dist(1, 2147483646);  // never 0: "no seed yet"
  return dist(device);
}

// The valid record of an info file, or nothing (missing, damaged, too big).
std::optional<WorldInfo> ReadInfo(const std::string& file, std::string_view worldName) {
  engine::Files::ReadResult read = engine::Files::ReadFile(file, SaveFileFormat::kMaxInfoFileBytes);
  if (!read.ok()) return std::nullopt;
  // The defaults fill absent members, so an info file without a seed comes back valid with seed 0.
  return SaveFileFormat::ReadWorldInfo(read.bytes, {std::string(worldName), 0}).info;
}

WorldList::Result Fail(std::string message) { return {false, std::move(message)}; }
// The checks return Done({}) with no sentence; their callers test just the bool and pass a failed
// Result on unchanged.
WorldList::Result Done(std::string message) { return {true, std::move(message)}; }

}  // namespace

WorldList::WorldList(std::string saveDirectory) : saveDirectory_(std::move(saveDirectory)) { RemoveLeftovers(); }

std::string WorldList::DefaultDirectory() { return engine::Files::PersistentDataPath() + "/Worlds"; }

// A text of nothing but white space gives an empty string: b reaches e, and the second loop has
// nothing to do.
std::string WorldList::CleanName(std::string_view name) {
  size_t b = 0, e = name.size();
  while (b < e && IsSpace(name[b])) ++b;
  while (e > b && IsSpace(name[e - 1])) --e;
  return std::string(name.substr(b, e - b));
}

int32_t WorldList::SeedFromText(std::string_view text) {
  std::string t = CleanName(text);
  if (t.empty()) return 0;
  std::string_view s = t;
  bool negative = s.front() == '-';
  if (s.front() == '+' || s.front() == '-') s.remove_prefix(1);
  // Ten digits hold every 32-bit value; more are text, not a number.
  if (!s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Negating in 64 bits lets "-2147483648" through, while "2147483648" fails the range test and
    // is hashed. "0" and "-0" are hashed too, because a result of 0 is kept for blank text.
    int64_t v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    if (negative) v = -v;
    if (v != 0 && v >= INT32_MIN && v <= INT32_MAX) return int32_t(v);
  }
  // t still holds its sign, as s was just a view of it, so "+4.5" and "4.5" are hashed as
  // different texts.
  int32_t h = SeedText::Hash(SeedText::ToUtf16(t));
  return h == 0 ? 1 : h;
}

std::string WorldList::PathOf(std::string_view name) const { return saveDirectory_ + "/" + std::string(name); }

void WorldList::RemoveLeftovers() const {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(saveDirectory_, ec)) {
    std::string name = entry.path().filename().string();
    bool copy = name.rfind(kCopyPrefix, 0) == 0, del = name.rfind(kDeletePrefix, 0) == 0;
    if (!copy && !del) continue;
    // A work folder is held by the process working in it; only one that no
    // process holds is a leftover of an interrupted one.
    WorldLock hold = WorldLock::TakeFolder(entry.path().string());
    if (hold.status() == WorldLock::Status::Busy) {
      engine::LogInfo("Left {} alone: another window is still working in it", entry.path().string());
      continue;
    }
    std::error_code rmEc;
    fs::remove_all(entry.path(), rmEc);
    engine::LogInfo("Removed {} left by an interrupted {}", entry.path().string(), copy ? "copy" : "delete");
  }
}

WorldList::Result WorldList::CheckClosed(std::string_view name, WorldLock& hold) const {
  hold = WorldLock::TakeWorld(PathOf(name));
  if (hold.status() == WorldLock::Status::Busy)
    return Fail("\u201c" + std::string(name) + "\u201d is open in another window; close it there first");
  // Failed: a folder that takes no lock file; the operation itself says
  // whether the folder can be changed.
  return Done({});
}

const std::vector<WorldList::Entry>& WorldList::Refresh() {
  entries_.clear();
  std::error_code ec;
  if (!fs::exists(saveDirectory_, ec)) return entries_;  // no world made yet
  fs::directory_iterator it(saveDirectory_, ec);
  if (ec) {
    engine::LogWarning("Could not list the worlds in {}: {}", saveDirectory_, ec.message());
    return entries_;
  }
  for (const auto& dirEntry : it) {
    std::string name = dirEntry.path().filename().string();
    std::error_code e;
    if (name.empty() || name.front() == '.' || !dirEntry.is_directory(e)) continue;
    Entry entry;
    entry.name = name;
    fs::file_time_type newest = dirEntry.last_write_time(e);
    for (const auto& file : fs::recursive_directory_iterator(dirEntry.path(), e)) {
      std::error_code fe;
      if (file.is_regular_file(fe)) entry.sizeBytes += file.file_size(fe);
      const bool inWorldFolder = file.path().parent_path() == dirEntry.path();
      if (inWorldFolder && SaveDataManager::IsChangeFileName(file.path().filename().string())) ++entry.changedChunks;
      fs::file_time_type t = file.last_write_time(fe);
      if (!fe && t > newest) newest = t;
    }
    entry.lastPlayedMs = ToEpochMs(newest);
    entry.open = WorldLock::WorldIsOpen(dirEntry.path().string());

    std::string info = dirEntry.path().string() + "/" + kInfoFile;
    engine::Files::ReadResult read = engine::Files::ReadFile(info, SaveFileFormat::kMaxInfoFileBytes);
    if (read.ok()) {
      SaveFileFormat::WorldInfoReport report = SaveFileFormat::ReadWorldInfo(read.bytes, {name, 0});
      // A damaged file still shows the seed it holds: opening the world keeps it.
      entry.seed = report.info ? std::optional<int32_t>(report.info->seed) : report.seed;
      if (!report.info) {
        entry.damaged = true;
        entry.problem = "The world's info file is damaged";
      }
    } else {
      entry.damaged = true;
      entry.problem = read.status == engine::Files::ReadResult::Status::Missing ? "The world's info file is missing"
                                                                              : "The world's info file can't be read";
    }
    entry.seedLost = (!entry.seed || *entry.seed == 0) && entry.changedChunks > 0;
    if (entry.seedLost) {
      entry.damaged = true;
      entry.problem = "Its seed is lost: Play asks for it";
    }
    if (std::string why = SaveFileFormat::CheckWorldName(name); !why.empty()) {
      entry.damaged = true;
      entry.problem = "The folder's name can't be a world name: " + why;
    }
    entries_.push_back(std::move(entry));
  }
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    if (a.lastPlayedMs != b.lastPlayedMs) return a.lastPlayedMs > b.lastPlayedMs;
    return a.name < b.name;
  });
  return entries_;
}

// The pointer leads into entries_ and is invalid after the next Refresh, which clears the vector.
const WorldList::Entry* WorldList::Find(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

std::string WorldList::FreeName(std::string_view base) const {
  std::string name(base);
  for (int i = 2; Find(name); ++i) name = std::string(base) + " " + std::to_string(i);
  return name;
}

WorldList::Result WorldList::LatestOrNew(std::string_view firstName, WorldInfo& out) {
  Refresh();
  for (const Entry& e : entries_)  // newest first
    if (!e.damaged) {
      out = {e.name, e.seed.value_or(0)};
      return Done("");
    }
  return Create(FreeName(firstName), "", &out);
}

// The rules are looser than CheckWorldName's on purpose of use: a folder such as "a..b" is listed
// as damaged, and it can still be renamed or deleted here.
WorldList::Result WorldList::CheckListed(std::string_view name) const {
  // The name comes from the list, but it still only ever means one folder
  // directly under the saves folder, never a path.
  if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return Fail("There is no world by that name");
  std::error_code ec;
  fs::file_status st = fs::status(PathOf(name), ec);
  if (ec || !fs::is_directory(st)) return Fail("There is no world named \"" + std::string(name) + "\"");
  return Done({});
}

WorldList::Result WorldList::CheckNewName(const std::string& name) const {
  if (std::string why = SaveFileFormat::CheckWorldName(name); !why.empty()) {
    std::string sentence = why;
    sentence.front() = char(std::toupper(uint8_t(sentence.front())));
    return Fail("That name can't be used: " + sentence);
  }
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone also counts as taken. The
  // test matters because a POSIX rename silently replaces an existing empty folder.
  if (fs::exists(fs::symlink_status(PathOf(name), ec))) return Fail("A world named \"" + name + "\" already exists");
  return Done({});
}

WorldList::Result WorldList::Create(std::string_view rawName, std::string_view seedText, WorldInfo* created) {
  std::string name = CleanName(rawName);
  if (Result r = CheckNewName(name); !r) return r;
  WorldInfo info{name, SeedFromText(seedText)};
  if (info.seed == 0) info.seed = DrawSeed();
  // Made under a hidden name and renamed into place, so a crash never leaves a
  // world folder without its info file.
  std::string work = PathOf(std::string(kCopyPrefix) + WorkSuffix());
  std::error_code ec;
  WorldLock hold;
  if (!engine::Files::CreateDirectories(work) || !(hold = WorldLock::TakeFolder(work)).held() ||
      !engine::Files::WriteAtomic(work + "/" + kInfoFile, SaveFileFormat::EncodeWorldInfo(info))) {
    fs::remove_all(work, ec);
    return Fail("The world could not be created: the saves folder can't be written");
  }
  fs::rename(work, PathOf(name), ec);
  if (ec) {
    fs::remove_all(work, ec);
    return Fail("The world could not be created: " + ec.message());
  }
  engine::LogInfo("Created the world \"{}\" with seed {}", name, info.seed);
  if (created) *created = info;
  return Done("Created \"" + name + "\"");
}

WorldList::Result WorldList::Rename(std::string_view from, std::string_view rawTo) {
  if (Result r = CheckListed(from); !r) return r;
  std::string to = CleanName(rawTo);
  if (to == from) return Done({});
  if (Result r = CheckNewName(to); !r) return r;
  WorldLock hold;
  if (Result r = CheckClosed(from, hold); !r) return r;
  std::string oldPath = PathOf(from), newPath = PathOf(to);
  std::optional<WorldInfo> stored = ReadInfo(oldPath + "/" + kInfoFile, from);
  std::error_code ec;
  fs::rename(oldPath, newPath, ec);
  if (ec) return Fail("The world could not be renamed: " + ec.message());
  if (stored) {
    stored->name = to;
    if (!engine::Files::WriteAtomic(newPath + "/" + kInfoFile, SaveFileFormat::EncodeWorldInfo(*stored))) {
      std::error_code back;
      fs::rename(newPath, oldPath, back);
      return Fail("The world could not be renamed: its info file can't be written");
    }
  }
  engine::LogInfo("Renamed the world \"{}\" to \"{}\"", from, to);
  return Done("Renamed to \"" + to + "\"");
}

WorldList::Result WorldList::Copy(std::string_view from, std::string_view rawTo) {
  if (Result r = CheckListed(from); !r) return r;
  std::string to = CleanName(rawTo);
  if (Result r = CheckNewName(to); !r) return r;
  WorldLock source;
  if (Result r = CheckClosed(from, source); !r) return r;
  std::error_code ec;
  // A world folder that is itself a link would give two names to one folder.
  if (fs::is_symlink(fs::symlink_status(PathOf(from), ec)))
    return Fail("The world could not be copied: its folder is a link to another place");
  std::string work = PathOf(std::string(kCopyPrefix) + WorkSuffix());
  auto failed = [&](const std::string& why) {
    std::error_code rm;
    fs::remove_all(work, rm);
    return Fail("The world could not be copied: " + why);
  };
  WorldLock hold;
  if (!engine::Files::CreateDirectories(work) || !(hold = WorldLock::TakeFolder(work)).held())
    return failed("the saves folder can't be written");
  // Links inside are copied as links, never followed: a link to a folder
  // outside must not pull that folder's contents into the saves.
  fs::copy(PathOf(from), work,
           fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) return failed(ec.message());
  // The copy's info file carries its own name and the same seed; a damaged one
  // is copied as it is, so the copy is as recoverable as the original.
  std::string info = work + "/" + kInfoFile;
  if (std::optional<WorldInfo> stored = ReadInfo(info, from)) {
    stored->name = to;
    if (!engine::Files::WriteAtomic(info, SaveFileFormat::EncodeWorldInfo(*stored)))
      return failed("its info file can't be written");
  }
  fs::rename(work, PathOf(to), ec);
  if (ec) return failed(ec.message());
  engine::LogInfo("Copied the world \"{}\" to \"{}\"", from, to);
  return Done("Copied to \"" + to + "\"");
}

WorldList::Result WorldList::Delete(std::string_view name) {
  if (Result r = CheckListed(name); !r) return r;
  // Renamed out of the list first, so an interrupted delete never leaves half
  // a world that looks playable; the next WorldList finishes it.
  WorldLock closed;
  if (Result r = CheckClosed(name, closed); !r) return r;
  std::string path = PathOf(name);
  std::string doomed = PathOf(std::string(kDeletePrefix) + WorkSuffix());
  // Held before the rename (the hold follows the folder), so no other window
  // takes the doomed folder for a leftover while it is still being emptied.
  WorldLock hold = WorldLock::TakeFolder(path);
  std::error_code ec;
  fs::rename(path, doomed, ec);
  if (ec) return Fail("The world could not be deleted: " + ec.message());
  fs::remove_all(doomed, ec);
  if (ec) engine::LogWarning("Deleted the world \"{}\", but {} could not be removed: {}", name, doomed, ec.message());
  else engine::LogInfo("Deleted the world \"{}\"", name);
  return Done("Deleted \"" + std::string(name) + "\"");
}
