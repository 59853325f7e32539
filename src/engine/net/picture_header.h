#pragma once
// Reads the pixel size of a PNG or JPEG from its first bytes, so an oversized
// picture is refused before a decoder allocates anything for it. Pure
// function of the bytes; any thread.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

struct PictureHeader {
  enum class Format { Unknown, Png, Jpeg };
  enum class Status {
    NeedMore,   // the bytes so far end before the size
    Found,      // format, width and height are set
    NotPicture  // neither a PNG nor a JPEG, or a damaged header
  };

  Format format = Format::Unknown;
  int width = 0;
  int height = 0;

  // Looks at `bytes` (the start of the file, as much as has arrived).
  Status Read(std::string_view bytes);
};

}  // namespace engine
