#pragma once
// A TrueType font at one pixel height, rasterised glyph by glyph; the drawing layer caches the
// glyphs as textures. Sizes are pixel heights (the em square in pixels), as the program states them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct GlyphBitmap {
  int width = 0;  // pixels; 0 for a glyph without ink, such as the blank
  int height = 0;
  int left = 0;                   // from the pen position to the bitmap's left column
  int top = 0;                    // from the baseline up to the bitmap's top row
  int advance = 0;                // pen movement to the next glyph, whole pixels
  std::vector<uint8_t> coverage;  // width * height, row by row from the top, 0 empty to 255 full
};

class FontRaster {
 public:
  FontRaster();
  ~FontRaster();
  FontRaster(FontRaster&&) noexcept;
  FontRaster& operator=(FontRaster&&) noexcept;
  FontRaster(const FontRaster&) = delete;
  FontRaster& operator=(const FontRaster&) = delete;

  // Loads the font file's bytes (kept by the object; fonts of several sizes from one file share
  // them). Smoothed fonts render antialiased coverage; the others render one bit per pixel, given
  // as 0 and 255. False when the bytes hold no usable font or the height is not positive; the
  // object is then empty.
  bool Load(std::shared_ptr<const std::string> bytes, int pixel_height, bool smoothed);
  bool Load(std::string bytes, int pixel_height, bool smoothed);
  // The bytes the font reads from; null when empty.
  std::shared_ptr<const std::string> Bytes() const;
  bool IsLoaded() const;
  int PixelHeight() const;
  bool Smoothed() const;

  // Line metrics in whole pixels: ascender above the baseline (positive), descender below it
  // (negative, as in the font), line height from one baseline to the next.
  int Ascender() const;
  int Descender() const;
  int LineHeight() const;

  // True when the font maps the code point to a glyph of its own.
  bool HasGlyph(char32_t code_point) const;
  // Rasterises the glyph of the code point; a code point the font lacks gives the font's
  // missing-glyph box. False only when no font is loaded or the glyph cannot be rendered.
  bool RenderGlyph(char32_t code_point, GlyphBitmap& out) const;
  int Advance(char32_t code_point) const;
  // Sum of the advances of the text's characters (surrogate pairs joined), without kerning.
  int TextWidth(std::u16string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
