#pragma once
// Stored settings: named floats and integers that outlive the game.
//
// Kept in one JSON file under the persistent data path and written atomically
// whenever Save() runs (the app saves at the end of every frame in which a value
// changed, and at quit). An absent key reads as 0. Frame thread only.
//
// The file is outside input: one larger than kMaxFileBytes, not a regular
// file, or not a JSON object is kept aside (under a name of its own, so no
// kept copy is ever replaced) and the settings start empty; members that are
// not finite numbers are skipped with a log line. Members that are no numbers
// at all (text, true/false, lists: a later version's settings) read as absent
// but are kept and written back as they were, until a Set replaces them. Reading
// never overflows: a stored number beyond a float's or an int's range reads
// as the nearest value that type holds. A write that fails (a full disk) is
// retried on an engine::RetrySchedule, not every frame, and logged once per
// episode.
#include <map>
#include <string>

#include "engine/files/retry_schedule.h"

namespace engine {

class Prefs {
 public:
  // A settings file holds a few dozen short keys, well under 4 KB; a megabyte
  // is far above anything the game writes and still nothing to read.
  static constexpr size_t kMaxFileBytes = size_t(1) << 20;

  // Loads `path` if it exists. A damaged file is logged, kept aside as
  // path + ".damaged-<UTC time>" (with "-2", "-3"... when that is taken), and
  // the settings start empty.
  explicit Prefs(std::string path);
  ~Prefs();  // saves if anything changed

  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  bool HasKey(const std::string& key) const;
  // The stored member's JSON text when it is there but no number (HasKey is
  // false for it); "" otherwise. For log lines that say what was not taken.
  std::string NotANumber(const std::string& key) const;
  float GetFloat(const std::string& key) const;
  int GetInt(const std::string& key) const;
  void SetFloat(const std::string& key, float value);
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);

  bool dirty() const { return dirty_; }
  // Writes the file if anything changed and no retry of a failed write is
  // waiting; true when the file is up to date. Every frame may call it.
  bool Save();
  // Writes now if anything changed, whatever the retry schedule says (quit,
  // going to the background); true when the file is up to date.
  bool SaveNow();

 private:
  // Moves a damaged file aside and starts empty; `why` never quotes the file.
  void KeepDamagedAside(const std::string& why);

  struct Value {
    bool isInt = false;
    double number = 0;
  };
  std::string path_;
  std::map<std::string, Value> values_;
  std::map<std::string, std::string> others_;  // members that are no numbers, as JSON text
  bool dirty_ = false;
  RetrySchedule retry_;
};

}  // namespace engine
