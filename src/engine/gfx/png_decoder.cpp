#include "engine/gfx/png_decoder.h"

#include "engine/log/log.h"

#ifdef GAME_HAS_LIBPNG
#include <png.h>

#include <cstring>
#endif

namespace engine {

#ifndef GAME_HAS_LIBPNG

bool PngDecoder::available() { return false; }

bool PngDecoder::Decode(std::string_view, const std::string&, int&, int&, std::vector<Rgba32>&, std::string& error) {
  error = "This build decodes PNG pictures through SDL_image";
  return false;
}

#else

namespace {

// Sides beyond any picture the game draws: a header that claims more is
// refused by libpng before it allocates rows for it.
constexpr png_uint_32 kMaxSide = 16384;

struct Context {
  std::string_view bytes;
  size_t offset = 0;
  const std::string* what = nullptr;
  char error[256] = {};
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* c = static_cast<Context*>(png_get_error_ptr(png));
  std::strncpy(c->error, message ? message : "unknown libpng error", sizeof c->error - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message) {
  auto* c = static_cast<Context*>(png_get_error_ptr(png));
  LogInfo("PNG {}: {}", *c->what, message ? message : "");
}

void Read(png_structp png, png_bytep out, png_size_t size) {
  auto* c = static_cast<Context*>(png_get_io_ptr(png));
  if (c->bytes.size() - c->offset < size) png_error(png, "file ends early");
  std::memcpy(out, c->bytes.data() + c->offset, size);
  c->offset += size;
}

// Everything that libpng may leave by longjmp lives outside this function's
// frame (no destructor is skipped): the context, the rows and the output.
bool DecodeInto(Context& c, std::vector<png_bytep>& rows, std::vector<Rgba32>& pixels, int& width, int& height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &c, OnError, OnWarning);
  if (!png) {
    std::strncpy(c.error, "libpng could not start", sizeof c.error - 1);
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!c.error[0]) std::strncpy(c.error, "libpng could not start", sizeof c.error - 1);
    return false;
  }
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_read_fn(png, &c, Read);
  png_read_info(png, info);
  // Whatever the file holds, 8-bit RGBA comes out.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  width = int(png_get_image_width(png, info));
  height = int(png_get_image_height(png, info));
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");
  pixels.resize(size_t(width) * height);
  rows.resize(size_t(height));
  // Bottom row first: the file's first row is the picture's top.
  for (int y = 0; y < height; ++y)
    rows[size_t(y)] = reinterpret_cast<png_bytep>(pixels.data() + size_t(height - 1 - y) * width);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool PngDecoder::available() { return true; }

bool PngDecoder::Decode(std::string_view bytes, const std::string& what, int& width, int& height,
                        std::vector<Rgba32>& pixels, std::string& error) {
  static_assert(sizeof(Rgba32) == 4, "rows are read straight into the pixels");
  Context c;
  c.bytes = bytes;
  c.what = &what;
  std::vector<png_bytep> rows;
  if (DecodeInto(c, rows, pixels, width, height)) return true;
  pixels.clear();
  width = height = 0;
  error = c.error;
  return false;
}

#endif

}  // namespace engine
