#include "storage/save_file_format.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace SaveFileFormat {
namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 if it is not
// well formed (overlong forms, surrogates and values past U+10FFFF included).
size_t DecodeUtf8(std::string_view s, size_t i, uint32_t& cp) {
  auto byte = [&](size_t k) { return uint8_t(s[k]); };
  uint8_t b0 = byte(i);
  size_t len;
  uint32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

ChangeFileReport ParseChangeFile(std::string_view bytes, std::vector<ChunkSaveData::C>& out,
                                 bool (*isBlockType)(uint8_t)) {
  ChangeFileReport report;
  size_t whole = bytes.size() / kRecordSize;
  report.trailingBytes = bytes.size() % kRecordSize;
  out.reserve(out.size() + whole);
  for (size_t i = 0; i < whole; ++i) {
    const char* r = bytes.data() + i * kRecordSize;
    ChunkSaveData::C c{uint8_t(r[0]), uint8_t(r[1]), uint8_t(r[2]), uint8_t(r[3])};
    if (c.x > 15 || c.z > 15 || (isBlockType && !isBlockType(c.b))) {
      ++report.badRecords;
      continue;
    }
    out.push_back(c);
    ++report.records;
  }
  return report;
}

std::string EncodeChangeFile(const std::vector<ChunkSaveData::C>& changes) {
  std::string bytes(changes.size() * kRecordSize, '\0');
  char* w = bytes.data();
  for (const ChunkSaveData::C& c : changes) {
    *w++ = char(c.x);
    *w++ = char(c.y);
    *w++ = char(c.z);
    *w++ = char(c.b);
  }
  return bytes;
}

std::optional<WorldInfo> ParseWorldInfo(std::string_view text, const WorldInfo& defaults) {
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  WorldInfo info = defaults;
  if (auto it = doc.find("name"); it != doc.end()) {
    if (!it->is_string()) return std::nullopt;
    info.name = it->get<std::string>();
    if (!CheckWorldName(info.name).empty()) return std::nullopt;
  }
  if (auto it = doc.find("seed"); it != doc.end()) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    if (it->is_number_unsigned()) {
      uint64_t v = it->get<uint64_t>();
      if (v > uint64_t(hi)) return std::nullopt;
      info.seed = int32_t(v);
    } else if (it->is_number_integer()) {
      int64_t v = it->get<int64_t>();
      if (v < lo || v > hi) return std::nullopt;
      info.seed = int32_t(v);
    } else if (it->is_number_float()) {
      // Not what the game writes, but a hand-edited "seed": 42.0 means 42.
      double v = it->get<double>();
      if (!(v >= double(lo) && v <= double(hi)) || std::trunc(v) != v) return std::nullopt;
      info.seed = int32_t(v);
    } else {
      return std::nullopt;
    }
  }
  return info;
}

std::string EncodeWorldInfo(const WorldInfo& info) {
  nlohmann::ordered_json doc;
  doc["name"] = info.name;
  doc["seed"] = info.seed;
  // Strict: a name that is not UTF-8 is refused (the callers check it first).
  return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
}

std::string CheckWorldName(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxWorldNameBytes) {
    return "the name is longer than " + std::to_string(kMaxWorldNameBytes) + " bytes";
  }
  if (name.front() == '.') return "the name starts with '.'";
  if (name.find("..") != std::string_view::npos) return "the name contains \"..\"";
  for (size_t i = 0; i < name.size();) {
    uint32_t cp = 0;
    size_t len = DecodeUtf8(name, i, cp);
    if (len == 0) return "the name is not UTF-8 text";
    if (cp == '/' || cp == '\\') return "the name contains a path separator";
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return "the name contains a control character";
    i += len;
  }
  return {};
}

}  // namespace SaveFileFormat
