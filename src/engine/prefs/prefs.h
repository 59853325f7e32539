#pragma once
// Stored settings: named floats and integers that outlive the game.
//
// Kept in one JSON file under the persistent data path and written atomically
// whenever Save() runs (the app saves at the end of every frame in which a value
// changed, and at quit). An absent key reads as 0. Frame thread only.
#include <map>
#include <string>

namespace engine {

class Prefs {
 public:
  // Loads `path` if it exists. A damaged file is logged, kept aside as
  // path + ".damaged", and the settings start empty.
  explicit Prefs(std::string path);
  ~Prefs();  // saves if anything changed

  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  bool HasKey(const std::string& key) const;
  float GetFloat(const std::string& key) const;
  int GetInt(const std::string& key) const;
  void SetFloat(const std::string& key, float value);
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);

  bool dirty() const { return dirty_; }
  // Writes the file if anything changed; true when the file is up to date.
  bool Save();

 private:
  struct Value {
    bool isInt = false;
    double number = 0;
  };
  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace engine
