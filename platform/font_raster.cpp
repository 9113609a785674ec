/*
 * Wraps FreeType behind FontRaster's Impl: Load builds a complete Impl holding the library, the
 * face and the shared font bytes, and moves it into impl_ only once every step succeeds. The
 * metric getters read the face's scaled size. RenderGlyph and Advance both load glyphs through
 * Impl::LoadGlyph with the same flags, so measured widths match drawn ones. RenderGlyph turns
 * FreeType's gray or one-bit bitmap into top-down 8-bit coverage, and TextWidth decodes UTF-16 and
 * sums the advances.
 */
#include "platform/font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <utility>

struct FontRaster::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::shared_ptr<const std::string> bytes;  // FreeType reads the face from these for as long as it lives
  int pixel_height = 0;
  bool smoothed = true;

  ~Impl() {
    // The face is released before the library that created it.
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  // The load target matches the render mode picked in RenderGlyph, so hinting suits one-bit or
  // antialiased output.
  FT_Int32 LoadFlags() const { return smoothed ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO; }

  bool LoadGlyph(char32_t code_point) const {
    // A code point the font lacks maps to index 0, the missing-glyph box, so loading still
    // succeeds.
    const FT_UInt index = FT_Get_Char_Index(face, code_point);
    return FT_Load_Glyph(face, index, LoadFlags()) == 0;
  }
};

FontRaster::FontRaster() = default;
FontRaster::~FontRaster() = default;
FontRaster::FontRaster(FontRaster&&) noexcept = default;
FontRaster& FontRaster::operator=(FontRaster&&) noexcept = default;

bool FontRaster::Load(std::string bytes, int pixel_height, bool smoothed) {
  return Load(std::make_shared<const std::string>(std::move(bytes)), pixel_height, smoothed);
}

std::shared_ptr<const std::string> FontRaster::Bytes() const {
  return impl_ ? impl_->bytes : nullptr;
}

bool FontRaster::Load(std::shared_ptr<const std::string> bytes, int pixel_height, bool smoothed) {
  // Emptied first, so every failing return below leaves the object empty; the local impl then
  // frees whatever it had set up.
  impl_.reset();
  if (pixel_height <= 0 || !bytes || bytes->empty()) return false;
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  impl->pixel_height = pixel_height;
  impl->smoothed = smoothed;
  if (FT_Init_FreeType(&impl->library) != 0) return false;
  if (FT_New_Memory_Face(impl->library, reinterpret_cast<const FT_Byte*>(impl->bytes->data()),
                         static_cast<FT_Long>(impl->bytes->size()), 0, &impl->face) != 0) {
    // Cleared so the destructor frees only the library.
    impl->face = nullptr;
    return false;
  }
  // Bitmap-only faces cannot be scaled to an arbitrary height.
  if (!FT_IS_SCALABLE(impl->face)) return false;
  if (FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE) != 0) return false;
  // A width of 0 makes FreeType use the same value as the height.
  if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixel_height)) != 0) return false;
  impl_ = std::move(impl);
  return true;
}

bool FontRaster::IsLoaded() const {
  return impl_ != nullptr;
}
int FontRaster::PixelHeight() const {
  return impl_ ? impl_->pixel_height : 0;
}
bool FontRaster::Smoothed() const {
  return impl_ ? impl_->smoothed : false;
}

// The size metrics of a scalable face are already rounded to whole pixels (26.6 fixed point).
int FontRaster::Ascender() const {
  return impl_ ? static_cast<int>(impl_->face->size->metrics.ascender >> 6) : 0;
}
int FontRaster::Descender() const {
  return impl_ ? static_cast<int>(impl_->face->size->metrics.descender >> 6) : 0;
}
int FontRaster::LineHeight() const {
  return impl_ ? static_cast<int>(impl_->face->size->metrics.height >> 6) : 0;
}

bool FontRaster::HasGlyph(char32_t code_point) const {
  return impl_ && FT_Get_Char_Index(impl_->face, code_point) != 0;
}

bool FontRaster::RenderGlyph(char32_t code_point, GlyphBitmap& out) const {
  out = GlyphBitmap{};
  if (!impl_ || !impl_->LoadGlyph(code_point)) return false;
  FT_GlyphSlot slot = impl_->face->glyph;
  const FT_Render_Mode mode = impl_->smoothed ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, mode) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  GlyphBitmap glyph;
  // Rounds 26.6 to the nearest pixel: 480 (7.5 px) plus 32 is 512, shifted down to 8.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  // Zero-filled; a glyph without ink ends up with an empty vector.
  glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
  if (glyph.width > 0 && glyph.height > 0) {
    // Other pixel modes are refused, and out keeps the empty GlyphBitmap set at the start.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    // A negative pitch means the rows are stored bottom-up, starting at the buffer's end.
    const int pitch = bitmap.pitch;
    // With pitch -12 and 5 rows, the top row starts 48 bytes into the buffer and each later row is
    // 12 bytes lower.
    const unsigned char* first_row = pitch >= 0 ? bitmap.buffer : bitmap.buffer - pitch * (glyph.height - 1);
    for (int y = 0; y < glyph.height; ++y) {
      const unsigned char* row = first_row + static_cast<std::ptrdiff_t>(pitch) * y;
      uint8_t* target = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Eight pixels per byte, most significant bit first: x = 10 reads byte 1 with mask 0x20.
        for (int x = 0; x < glyph.width; ++x) target[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      } else if (bitmap.num_grays == 256) {
        for (int x = 0; x < glyph.width; ++x) target[x] = row[x];
      } else {
        // Scales the levels to 0..255: with 16 grays, top is 15, so 15 gives 255 and 7 gives 119.
        const int top = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 1;
        for (int x = 0; x < glyph.width; ++x) target[x] = static_cast<uint8_t>(row[x] * 255 / top);
      }
    }
  }
  out = std::move(glyph);
  return true;
}

int FontRaster::Advance(char32_t code_point) const {
  if (!impl_ || !impl_->LoadGlyph(code_point)) return 0;
  return static_cast<int>((impl_->face->glyph->advance.x + 32) >> 6);
}

int FontRaster::TextWidth(std::u16string_view text) const {
  int width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate joins only a following low one; D83D DE00 gives 0x1F600. An unpaired
    // surrogate is measured as it stands.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    width += Advance(c);
  }
  return width;
}
