#pragma once
// PNG pictures decoded from bytes in memory (archive entries) into 8-bit RGBA.
#include <cstdint>
#include <string_view>
#include <vector>

struct PngImage {
  int width = 0;
  int height = 0;
  // Rows top to bottom, four bytes per pixel (R, G, B, A), straight (not premultiplied) alpha.
  std::vector<uint8_t> rgba;
  // The file carried transparency of its own: an alpha channel or a tRNS chunk.
  bool has_alpha = false;
};

// Decodes any PNG (palette, grey, RGB, with or without alpha or tRNS, 1 to 16 bits, interlaced or
// not) into 8-bit RGBA. With masked set, a picture without transparency of its own gets alpha 0 on
// every pure black pixel (0, 0, 0), as the drawing layer loads its pictures; a picture with alpha or
// tRNS is never masked. False on anything that is not a complete, valid PNG (out is then empty).
bool DecodePng(std::string_view bytes, bool masked, PngImage& out);
