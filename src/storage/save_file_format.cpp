/*
 * Turns bytes into change lists and world records and back, and decides which world names are
 * accepted. A change list is a row of fixed-size records, so a refused one costs only itself. An
 * info file is parsed as JSON first, with a text scan for the seed as the fallback when that gives
 * no object. The seed is reported apart from the whole record, so a caller can keep it when the
 * rest is refused. The name check serves both a stored record and a folder about to be made.
 */
#include "storage/save_file_format.h"

#include <charconv>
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
    // min is the smallest code point that needs this length. C0 80 decodes to 0, below 0x80, so
    // the check at the end refuses it as overlong.
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads the continuation bytes without checking the end again.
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
  // Ten bytes give 2 whole records and 2 trailing bytes. A refused record still advances by
  // kRecordSize, so those after it stay aligned.
  size_t whole = bytes.size() / kRecordSize;
  report.trailingBytes = bytes.size() % kRecordSize;
  out.reserve(out.size() + whole);
  for (size_t i = 0; i < whole; ++i) {
    if (std::optional<ChunkSaveData::C> c = DecodeRecord(bytes.data() + i * kRecordSize, isBlockType)) {
      out.push_back(*c);
      ++report.records;
    } else {
      ++report.badRecords;
    }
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

std::vector<ChunkSaveData::C> CompactChanges(const std::vector<ChunkSaveData::C>& changes) {
  // Index of each cell's last change; a chunk has 65,536 cells.
  std::vector<int32_t> last(16 * 256 * 16, -1);
  // x=1, y=2, z=3 gives (256+2)*16+3 = 4131, and the largest cell, 15, 255, 15, gives 65535. x and
  // z must be at most 15, as DecodeRecord ensures, or the index leaves the cell's own slot.
  auto cell = [](const ChunkSaveData::C& c) { return (size_t(c.x) * 256 + c.y) * 16 + c.z; };
  for (size_t i = 0; i < changes.size(); ++i) last[cell(changes[i])] = int32_t(i);
  std::vector<ChunkSaveData::C> out;
  // For changes to cells P, Q, P the last indexes are P=2 and Q=1, so the result is Q, then the
  // second P.
  for (size_t i = 0; i < changes.size(); ++i)
    if (last[cell(changes[i])] == int32_t(i)) out.push_back(changes[i]);
  return out;
}

namespace {

constexpr int64_t kSeedMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kSeedMax = std::numeric_limits<int32_t>::max();

// A decimal integer with an optional sign and nothing else, within 32 bits.
std::optional<int32_t> SeedFromDigits(std::string_view s) {
  int64_t v = 0;
  // from_chars accepts a leading '-' but no '+' or space. The end pointer check refuses "42x", and
  // a number too long for 64 bits sets ec.
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < kSeedMin || v > kSeedMax) return std::nullopt;
  return int32_t(v);
}

// The seed member's value, when it says one seed without guessing.
std::optional<int32_t> SeedFromJson(const nlohmann::json& v) {
  // Tested first because is_number_integer is also true for unsigned values: 18446744073709551615
  // read as int64_t would become -1 and pass as a seed.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > uint64_t(kSeedMax)) return std::nullopt;
    return int32_t(u);
  }
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < kSeedMin || i > kSeedMax) return std::nullopt;
    return int32_t(i);
  }
  if (v.is_number_float()) {
    // Not what the game writes, but a hand-edited "seed": 42.0 means 42.
    double d = v.get<double>();
    // The range is checked before the cast, which is undefined for a double that does not fit. The
    // negated form also refuses NaN.
    if (!(d >= double(kSeedMin) && d <= double(kSeedMax)) || std::trunc(d) != d) return std::nullopt;
    return int32_t(d);
  }
  if (v.is_string()) return SeedFromDigits(v.get_ref<const std::string&>());
  return std::nullopt;
}

// In text that is not JSON (cut short, garbage around it): the one
// "seed": N of it, when N is complete (a delimiter follows it) and no second
// "seed" key contradicts it.
std::optional<int32_t> SeedFromText(std::string_view text) {
  constexpr std::string_view key = "\"seed\"";
  size_t at = text.find(key);
  if (at == std::string_view::npos || text.find(key, at + 1) != std::string_view::npos) return std::nullopt;
  size_t i = at + key.size();
  auto skipSpace = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  skipSpace();
  if (i >= text.size() || text[i] != ':') return std::nullopt;
  ++i;
  skipSpace();
  bool quoted = i < text.size() && text[i] == '"';
  if (quoted) ++i;
  size_t begin = i;
  if (i < text.size() && text[i] == '-') ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  std::string_view digits = text.substr(begin, i - begin);
  skipSpace();
  if (i >= text.size()) return std::nullopt;  // cut short: the number may be too
  char next = text[i];
  // The scan stops at the '.' of 12.5 and the 'e' of 1e5, so neither is taken as 12 or 1.
  if (quoted ? next != '"' : (next != ',' && next != '}')) return std::nullopt;
  return SeedFromDigits(digits);
}

}  // namespace

WorldInfoReport ReadWorldInfo(std::string_view text, const WorldInfo& defaults) {
  WorldInfoReport report;
  // The false turns exceptions off: text that does not parse comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    report.problem = doc.is_discarded() ? "it is not JSON" : "it is not a JSON object";
    // Also tried for valid JSON that is no object: [{"seed":5}] still gives 5.
    report.seed = SeedFromText(text);
    return report;
  }
  WorldInfo info = defaults;
  if (auto it = doc.find("seed"); it != doc.end()) {
    report.seed = SeedFromJson(*it);
    if (!report.seed) {
      report.problem = "its seed " + it->dump() + " is not a 32-bit whole number";
    } else if (!it->is_number()) {
      // report.seed stays set, but the problem keeps report.info empty.
      report.problem = "its seed is stored as text";
    } else {
      info.seed = *report.seed;
    }
  }
  if (auto it = doc.find("name"); it != doc.end()) {
    if (!it->is_string()) {
      // The first problem found is kept, so a bad seed is reported ahead of a bad name.
      if (report.problem.empty()) report.problem = "its name is not text";
    } else {
      info.name = it->get<std::string>();
      if (std::string why = CheckWorldName(info.name); !why.empty() && report.problem.empty())
        report.problem = "its stored name is not valid (" + why + ")";
    }
  }
  if (report.problem.empty()) report.info = info;
  return report;
}

std::optional<WorldInfo> ParseWorldInfo(std::string_view text, const WorldInfo& defaults) {
  return ReadWorldInfo(text, defaults).info;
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
  // WorldList skips folders with a leading '.' and uses such names for its work folders.
  if (name.front() == '.') return "the name starts with '.'";
  if (name.find("..") != std::string_view::npos) return "the name contains \"..\"";
  for (size_t i = 0; i < name.size();) {
    uint32_t cp = 0;
    // Control characters are tested on code points, not bytes: U+00C0 is stored as C3 80, and its
    // second byte alone would look like one.
    size_t len = DecodeUtf8(name, i, cp);
    // Must return here, since adding a length of 0 would loop forever.
    if (len == 0) return "the name is not UTF-8 text";
    if (cp == '/' || cp == '\\') return "the name contains a path separator";
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return "the name contains a control character";
    i += len;
  }
  return {};
}

}  // namespace SaveFileFormat
