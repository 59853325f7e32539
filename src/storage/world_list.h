#pragma once
// The worlds under the saves folder ("/Worlds"), as the menu shows them, and
// the player's operations on one world: create, rename, copy, delete.
//
// Every operation touches only the folder of the world it names (and, for a
// copy or a rename, the folder it makes); each checks the name the way the
// save files do (SaveFileFormat::CheckWorldName) and answers a sentence the
// menu can show as it is. Work that a crash could leave half done happens
// under a hidden name ('.' first, which no world name may have) and is renamed
// into place at the end, so the list never shows half a world.
//
// A world that a game has open (it holds the world's WorldLock) is marked as
// open and refuses rename, copy and delete; the hidden work folders are held
// by the process working in them, and only those no process holds are
// removed as leftovers.
//
// Reading the list never changes anything on disk: a folder without an info
// file, or with one that cannot be read, is listed as damaged and left as it
// is (opening it lets the save files deal with it; the player may delete it).
//
// Frame thread only. The work is synchronous: world folders hold one small
// file per changed chunk, so even a large world copies in well under a second.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/world_info.h"

class WorldLock;

class WorldList {
 public:
  struct Entry {
    std::string name;             // the folder's name, which is the world's name
    std::optional<int32_t> seed;  // the stored seed; absent when it cannot be read
    uint64_t sizeBytes = 0;       // all files of the folder
    int64_t lastPlayedMs = 0;     // newest change of any of its files, ms since the Unix epoch
    bool open = false;            // a game has it open now (WorldLock): no rename, copy or delete
    bool damaged = false;         // no readable, valid info file
    // No seed can be read (or seed 0 is stored) while chunks hold changes:
    // opening it on any seed but the lost one puts them on other terrain.
    bool seedLost = false;
    int changedChunks = 0;        // change files in the folder
    std::string problem;          // why it is damaged, for the list ("" when not)
  };

  // What an operation did: ok, or a sentence saying why nothing was done.
  struct Result {
    bool ok = false;
    std::string message;
    explicit operator bool() const { return ok; }
  };

  // `saveDirectory` is the "/Worlds" folder (SaveDataManager::saveDirectory()).
  // Finishes a delete or drops a copy that a crash interrupted.
  explicit WorldList(std::string saveDirectory);
  // The "/Worlds" folder under the persistent data path.
  static std::string DefaultDirectory();

  // Reads the folder again: newest first, then by name. Changes nothing on disk.
  const std::vector<Entry>& Refresh();
  const std::vector<Entry>& entries() const { return entries_; }
  const std::string& saveDirectory() const { return saveDirectory_; }
  // The listed entry of that name, or null (as of the last Refresh).
  const Entry* Find(std::string_view name) const;

  // A name no listed world has: `base`, else "base 2", "base 3", ...
  std::string FreeName(std::string_view base) const;
  // The world a plain "Play" opens: the newest world that is not damaged, or,
  // when there is none, a new one named FreeName(firstName) with a drawn seed
  // (Create's rules). Never touches an existing world. Reads the list first.
  Result LatestOrNew(std::string_view firstName, WorldInfo& out);

  // A new world folder with its info file. `seedText` as SeedFromText; an
  // empty one draws a seed now, so the list can show it. `created` (if given)
  // receives the stored record. Refused: a name the save files refuse, or one
  // that is taken.
  Result Create(std::string_view name, std::string_view seedText, WorldInfo* created = nullptr);
  // Gives the world a new name: its folder is renamed and its info file written
  // with the new name and the same seed (a damaged info file is left as it is).
  Result Rename(std::string_view from, std::string_view to);
  // A second world with the same seed and every change of the first.
  Result Copy(std::string_view from, std::string_view to);
  // Removes the world's folder and everything in it.
  Result Delete(std::string_view name);

  // The seed a typed text stands for, the same on every device and every run:
  // - surrounding white space is ignored; nothing left gives 0 ("draw one");
  // - a whole decimal number from -2147483648 to 2147483647 other than 0
  //   ("42", "-7", "+9") is that number;
  // - any other text (words, "0", "4.5", numbers out of range) gives the hash
  //   of its UTF-16 code units (SeedText::Hash, the hash the chunk seeds use),
  //   and 1 where that hash is 0, because 0 means "no seed yet".
  static int32_t SeedFromText(std::string_view text);
  // The name with surrounding white space removed (what Create and Rename use).
  static std::string CleanName(std::string_view name);

 private:
  std::string PathOf(std::string_view name) const;
  // The listed world of that name, or a Result saying it is not there.
  Result CheckListed(std::string_view name) const;
  // Checks a new name: valid for the save files and not taken.
  Result CheckNewName(const std::string& name) const;
  // Takes the world's lock into `hold` for an operation; refused while a game
  // has the world open.
  Result CheckClosed(std::string_view name, WorldLock& hold) const;
  // Removes the hidden work folders that no process holds.
  void RemoveLeftovers() const;

  std::string saveDirectory_;
  std::vector<Entry> entries_;
};
