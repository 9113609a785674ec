// Images for the drawing layer: decoded once into frames of straight-alpha pixels, which each canvas
// turns into textures the first time it shows them.
#include <QFile>
#include <QString>
#include <atomic>
#include <memory>
#include <utility>

#include "platform/gl_frame.h"
#include "platform/png_image.h"

namespace {

// Empty until SetDataReader stores one; while it is empty, ReadDataFile reads names as file-system
// paths.
DataReader& Reader() {
  static DataReader reader;
  return reader;
}

// Takes the pixels: a picture that is its one frame keeps them as they are, without a second copy.
Image* CutFrames(int width, int height, std::vector<uint8_t> rgba, int frame_w, int frame_h, int first,
                 int count, bool filtered) {
  // A zero or negative frame size or count, or a negative first frame, gives nullptr, never an
  // empty image.
  if (frame_w <= 0 || frame_h <= 0 || first < 0 || count <= 0) return nullptr;
  const int across = width / frame_w;
  const int down = height / frame_h;
  // Pixels beyond the last whole frame on the right or bottom are dropped by the integer division.
  // The product is taken in long long so a huge strip cannot overflow int. Example: a 256x64 strip
  // cut into 64x64 frames has 4 frames, so first 2 with count 3 needs 5 and fails.
  if (across <= 0 || static_cast<long long>(across) * down < static_cast<long long>(first) + count)
    return nullptr;
  auto image = std::make_unique<Image>();
  image->width = frame_w;
  image->height = frame_h;
  for (int f = first; f < first + count; ++f) {
    // Frames run left to right, then down: with across 4 and 64-pixel frames, frame 5 starts at x
    // 64, y 64.
    const int fx = (f % across) * frame_w, fy = (f / across) * frame_h;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->serial = NextBitmapSerial();
    bitmap->width = frame_w;
    bitmap->height = frame_h;
    bitmap->filtered = filtered;
    // Only here are the pixels moved into the bitmap. The break is needed because rgba is empty
    // afterwards.
    if (frame_w == width && frame_h == height && count == 1) {
      bitmap->rgba = std::move(rgba);
      image->frames.push_back(std::move(bitmap));
      break;
    }
    // Each row is copied on its own: a frame's row of frame_w * 4 bytes sits inside a picture row
    // of width * 4 bytes.
    bitmap->rgba.resize(static_cast<size_t>(frame_w) * frame_h * 4);
    for (int y = 0; y < frame_h; ++y) {
      const uint8_t* row = rgba.data() + (static_cast<size_t>(fy + y) * width + fx) * 4;
      std::copy(row, row + static_cast<size_t>(frame_w) * 4,
                bitmap->rgba.data() + static_cast<size_t>(y) * frame_w * 4);
    }
    image->frames.push_back(std::move(bitmap));
  }
  return image.release();
}

}  // namespace

uint64_t NextBitmapSerial() {
  // Starts at 1 and is atomic, so each call returns a different serial, even from other threads.
  static std::atomic<uint64_t> next{1};
  return next++;
}

void SetDataReader(DataReader reader) {
  Reader() = std::move(reader);
}

bool ReadDataFile(const std::u16string& name, std::string& bytes) {
  // A registered reader decides alone: when it fails, the file system is not tried.
  if (Reader()) return Reader()(name, bytes);
  QFile file(QString::fromStdU16String(name));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray all = file.readAll();
  bytes.assign(all.constData(), static_cast<size_t>(all.size()));
  return true;
}

Image* CreateImageFromPixels(int w, int h, const std::vector<uint8_t>& rgba, bool filtered) {
  if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4) return nullptr;
  // The vector is copied once into CutFrames' by-value parameter, and that copy is then moved into
  // the single frame.
  return CutFrames(w, h, rgba, w, h, 0, 1, filtered);
}

Image* LoadAnimImageFromBytes(std::string_view png_bytes, int frame_w, int frame_h, int first, int count,
                              bool masked, bool filtered) {
  PngImage png;
  if (!DecodePng(png_bytes, masked, png)) return nullptr;
  return CutFrames(png.width, png.height, std::move(png.rgba), frame_w, frame_h, first, count, filtered);
}

Image* LoadImageFromBytes(std::string_view png_bytes, bool masked, bool filtered) {
  PngImage png;
  if (!DecodePng(png_bytes, masked, png)) return nullptr;
  return CutFrames(png.width, png.height, std::move(png.rgba), png.width, png.height, 0, 1, filtered);
}

Image* LoadImage(const std::u16string& name, bool masked, bool filtered) {
  std::string bytes;
  if (!ReadDataFile(name, bytes)) return nullptr;
  return LoadImageFromBytes(bytes, masked, filtered);
}

Image* LoadAnimImage(const std::u16string& name, int frame_w, int frame_h, int first, int count, bool masked,
                     bool filtered) {
  std::string bytes;
  if (!ReadDataFile(name, bytes)) return nullptr;
  return LoadAnimImageFromBytes(bytes, frame_w, frame_h, first, count, masked, filtered);
}

void FreeImage(Image* image) {
  delete image;
}
