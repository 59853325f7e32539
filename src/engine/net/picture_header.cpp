#include "engine/net/picture_header.h"

namespace engine {
namespace {

uint32_t Be32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint32_t(uint8_t(b[at + 3]));
}
uint32_t Be16(std::string_view b, size_t at) { return uint32_t(uint8_t(b[at])) << 8 | uint32_t(uint8_t(b[at + 1])); }

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

}  // namespace

PictureHeader::Status PictureHeader::Read(std::string_view b) {
  if (b.empty()) return Status::NeedMore;
  // PNG: the signature, then the IHDR chunk, which the format requires first.
  if (uint8_t(b[0]) == 0x89) {
    size_t common = b.size() < kPngSignature.size() ? b.size() : kPngSignature.size();
    if (b.substr(0, common) != kPngSignature.substr(0, common)) return Status::NotPicture;
    if (b.size() < 24) return Status::NeedMore;
    if (b.substr(12, 4) != "IHDR") return Status::NotPicture;
    uint32_t w = Be32(b, 16), h = Be32(b, 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return Status::NotPicture;
    format = Format::Png;
    width = int(w);
    height = int(h);
    return Status::Found;
  }

  // JPEG: walk the marker segments up to the first start-of-frame.
  if (uint8_t(b[0]) != 0xFF) return Status::NotPicture;
  if (b.size() < 2) return Status::NeedMore;
  if (uint8_t(b[1]) != 0xD8) return Status::NotPicture;
  size_t at = 2;
  for (;;) {
    if (at >= b.size()) return Status::NeedMore;
    if (uint8_t(b[at]) != 0xFF) return Status::NotPicture;
    while (at < b.size() && uint8_t(b[at]) == 0xFF) ++at;  // fill bytes
    if (at >= b.size()) return Status::NeedMore;
    uint8_t marker = uint8_t(b[at++]);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA || marker == 0x00) return Status::NotPicture;  // no frame before data
    if (at + 2 > b.size()) return Status::NeedMore;
    uint32_t length = Be16(b, at);
    if (length < 2) return Status::NotPicture;
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7) return Status::NotPicture;
      if (at + 7 > b.size()) return Status::NeedMore;
      uint32_t h = Be16(b, at + 3), w = Be16(b, at + 5);
      // A height of 0 would be given later by a DNL segment: too unusual to trust.
      if (w == 0 || h == 0) return Status::NotPicture;
      format = Format::Jpeg;
      width = int(w);
      height = int(h);
      return Status::Found;
    }
    at += length;
  }
}

}  // namespace engine
