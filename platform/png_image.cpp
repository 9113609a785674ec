#include "platform/png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <utility>

namespace {

// The archive's pictures are at most about a thousand pixels a side. A header that claims far more is
// damaged (or hostile) and is refused before any row is allocated for it.
constexpr png_uint_32 kMaxSide = 16384;
constexpr size_t kMaxPixels = size_t{32} << 20;

struct MemoryInput {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (count > in->size - in->pos) png_error(png, "truncated");
  std::memcpy(out, in->data + in->pos, count);
  in->pos += count;
}

// libpng reports to stderr by default; a damaged picture is an ordinary failure here, told by the
// result, so errors only unwind to the trap and warnings are dropped.
[[noreturn]] void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Decodes inside libpng's error trap. An error longjmps back to the setjmp below, across libpng's C
// frames only; this frame holds nothing with a destructor, and the buffers belong to the caller.
bool DecodeInTrap(png_structp png, png_infop info, std::vector<uint8_t>& rgba, std::vector<png_bytep>& rows,
                  PngImage& out) {
  if (setjmp(png_jmpbuf(png))) return false;

  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, color = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &color, nullptr, nullptr, nullptr);
  if (width == 0 || height == 0 || size_t{width} * height > kMaxPixels) return false;
  const bool has_alpha = (color & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

  // Everything ends as 8-bit RGBA: palettes and low-bit grey expand, tRNS becomes alpha, 16-bit
  // channels are rounded down to 8, grey is copied to R, G and B, and opaque pictures get alpha 255.
  png_set_expand(png);
#ifdef PNG_READ_SCALE_16_TO_8_SUPPORTED
  if (depth == 16) png_set_scale_16(png);
#else
  if (depth == 16) png_set_strip_16(png);
#endif
  if ((color & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if (!has_alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t stride = size_t{width} * 4;
  if (png_get_rowbytes(png, info) != stride) return false;

  rgba.resize(stride * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + stride * y;
  png_read_image(png, rows.data());
  // Reads to IEND, so a file cut short after its pixels, or with a broken chunk after them, fails too.
  png_read_end(png, nullptr);

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.has_alpha = has_alpha;
  return true;
}

}  // namespace

bool DecodePng(std::string_view bytes, bool masked, PngImage& out) {
  out = PngImage{};
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
    return false;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemoryInput input{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  png_set_read_fn(png, &input, ReadFromMemory);
  png_set_user_limits(png, kMaxSide, kMaxSide);

  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
  bool ok = false;
  try {
    ok = DecodeInTrap(png, info, rgba, rows, out);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    out = PngImage{};
    return false;
  }

  // Pictures without transparency of their own are drawn with black as the see-through colour.
  if (masked && !out.has_alpha) {
    for (size_t i = 0; i < rgba.size(); i += 4)
      if (rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0) rgba[i + 3] = 0;
  }
  out.rgba = std::move(rgba);
  return true;
}
