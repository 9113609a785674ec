// Fonts for the drawing layer: FreeType glyphs, rasterised once per code point and kept with the font.
#include <map>
#include <memory>
#include <utility>

#include "platform/gl_frame.h"

const Glyph& ImageFont::GlyphFor(char32_t code) {
  auto it = glyphs.find(code);
  if (it != glyphs.end()) return it->second;
  Glyph glyph;
  GlyphBitmap raster_glyph;
  if (raster.RenderGlyph(code, raster_glyph)) {
    glyph.left = raster_glyph.left;
    glyph.top = raster_glyph.top;
    glyph.advance = raster_glyph.advance;
    if (raster_glyph.width > 0 && raster_glyph.height > 0) {
      auto bitmap = std::make_shared<Bitmap>();
      bitmap->serial = NextBitmapSerial();
      bitmap->width = raster_glyph.width;
      bitmap->height = raster_glyph.height;
      bitmap->filtered = true;
      // White ink whose alpha is the coverage: the tint colour then gives the text its colour.
      bitmap->rgba.assign(raster_glyph.coverage.size() * 4, 255);
      for (size_t i = 0; i < raster_glyph.coverage.size(); ++i)
        bitmap->rgba[i * 4 + 3] = raster_glyph.coverage[i];
      glyph.bitmap = std::move(bitmap);
    }
  }
  return glyphs.emplace(code, std::move(glyph)).first->second;
}

namespace {

ImageFont* LoadImageFontFromShared(std::shared_ptr<const std::string> bytes, int pixel_height, bool smooth) {
  auto font = std::make_unique<ImageFont>();
  if (!font->raster.Load(std::move(bytes), pixel_height, smooth)) return nullptr;
  font->pixel_height = pixel_height;
  font->smooth = smooth;
  font->ascent = font->raster.Ascender();
  font->line_height = font->raster.LineHeight();
  return font.release();
}

// Font files by name while a font loaded from them lives: the sizes of one typeface (the paper's and
// the wizard's) read and keep its file once.
std::map<std::u16string, std::weak_ptr<const std::string>> g_font_files;

}  // namespace

ImageFont* LoadImageFontFromBytes(std::string bytes, int pixel_height, bool smooth) {
  return LoadImageFontFromShared(std::make_shared<const std::string>(std::move(bytes)), pixel_height, smooth);
}

ImageFont* LoadImageFont(const std::u16string& name, int pixel_height, bool smooth) {
  auto known = g_font_files.find(name);
  std::shared_ptr<const std::string> bytes = known != g_font_files.end() ? known->second.lock() : nullptr;
  if (!bytes) {
    std::string read;
    if (!ReadDataFile(name, read)) return nullptr;
    bytes = std::make_shared<const std::string>(std::move(read));
  }
  ImageFont* font = LoadImageFontFromShared(bytes, pixel_height, smooth);
  if (font) g_font_files[name] = bytes;
  return font;
}
