#pragma once
// Replays a recorded frame with OpenGL in the context that is current: batched quads from one vertex
// buffer, one texture per image frame and one glyph atlas, all uploaded on first use and kept.
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gl_frame.h"

class GlRenderer : protected QOpenGLFunctions {
 public:
  GlRenderer() = default;
  ~GlRenderer() = default;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Both need the context current.
  bool Initialize();
  void Release();
  // width, height: the canvas in logical pixels; ratio: device pixels per logical pixel. Only the
  // pixels inside `only` (canvas pixels; off: all) are drawn, the others keep what they hold; sprites
  // that cannot reach them are not even sent to OpenGL.
  void Render(const std::vector<Sprite>& sprites, int width, int height, double ratio,
              const ClipRect& only = ClipRect{});

  // For the benchmark and the tests: textures made so far (images and atlas pages).
  int TextureUploads() const { return uploads_; }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a, lx, ly, kind;
  };
  struct TextureEntry {
    GLuint id = 0;
    std::weak_ptr<const Bitmap> owner;
  };
  struct AtlasCell {
    int x = 0, y = 0;
    std::weak_ptr<const Bitmap> owner;
  };

  void SetUpAttributes();
  GLuint TextureFor(const BitmapRef& bitmap);
  bool PlaceGlyphs(const std::vector<Sprite>& sprites);
  bool PlaceGlyph(const BitmapRef& bitmap);
  void ResetAtlas(int size);
  void DropUnusedTextures();
  void ApplyBlend(BlendMode mode);
  void ApplyClip(const ClipRect& clip, int height, double ratio);

  ClipRect only_;  // of the frame being rendered
  bool ready_ = false;
  std::unique_ptr<QOpenGLShaderProgram> program_;
  QOpenGLBuffer vbo_{QOpenGLBuffer::VertexBuffer};
  QOpenGLVertexArrayObject vao_;
  int loc_size_ = -1, loc_cut_ = -1, loc_tex_ = -1;
  std::unordered_map<uint64_t, TextureEntry> textures_;
  std::unordered_map<uint64_t, AtlasCell> atlas_cells_;
  GLuint atlas_ = 0;
  int atlas_size_ = 0;  // width and height in pixels
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
  int frames_since_sweep_ = 0;
  int uploads_ = 0;
  std::vector<Sprite> touching_;  // of a frame drawn only in part: the sprites that reach that part
  std::vector<Vertex> vertices_;
  std::vector<GLuint> sprite_textures_;
};
