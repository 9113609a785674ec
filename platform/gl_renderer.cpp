#include "platform/gl_renderer.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>

namespace {

// The glyph atlas starts small (a program that shows little text keeps little memory) and doubles
// while a frame's glyphs do not fit, up to the largest size.
constexpr int kAtlasFirstSize = 256;
constexpr int kAtlasSize = 1024;
constexpr int kAtlasPadding = 1;
constexpr int kAtlasClearBytes = 64 * 1024;  // keeps bilinear sampling of a glyph off its neighbours
constexpr float kKindTextured = 0, kKindFlat = 1, kKindOval = 2;

// The same shaders for compatibility and core contexts; only the dialect words differ.
const char* kVertexBody = R"(
IN vec2 a_pos;
IN vec2 a_uv;
IN vec4 a_color;
IN vec3 a_shape;
uniform vec2 u_size;
OUT vec2 v_uv;
OUT vec4 v_color;
OUT vec3 v_shape;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_shape = a_shape;
  gl_Position = vec4(a_pos.x / u_size.x * 2.0 - 1.0, 1.0 - a_pos.y / u_size.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragmentBody = R"(
IN vec2 v_uv;
IN vec4 v_color;
IN vec3 v_shape;
uniform sampler2D u_tex;
uniform float u_cut;
void main() {
  vec4 c = v_color;
  if (v_shape.z > 1.5) {
    if (dot(v_shape.xy, v_shape.xy) > 1.0) discard;
  } else if (v_shape.z < 0.5) {
    c *= TEXTURE(u_tex, v_uv);
  }
  if (c.a < u_cut) discard;
  FRAG_COLOR = c;
}
)";

// A field drawn smaller makes a one-unit line thinner than a pixel, and such a quad covers a pixel
// centre only where it happens to straddle one: a staff line would vanish, and five lines read as
// four move every note. A flat axis-aligned shape keeps at least one device pixel across, about
// its own middle, so it lands on exactly one row or column.
void KeepAtLeastOnePixel(float* xs, float* ys, double ratio) {
  const bool axis_aligned = (xs[0] == xs[3] && xs[1] == xs[2] && ys[0] == ys[1] && ys[2] == ys[3]);
  if (!axis_aligned) return;
  const float unit = static_cast<float>(1.0 / ratio);
  auto widen = [unit](float& lo0, float& lo1, float& hi0, float& hi1) {
    if (hi0 == lo0 || std::fabs(hi0 - lo0) >= unit) return;  // an empty shape stays empty
    const float mid = (lo0 + hi0) / 2, half = (hi0 >= lo0 ? unit : -unit) / 2;
    lo0 = lo1 = mid - half;
    hi0 = hi1 = mid + half;
  };
  widen(xs[0], xs[3], xs[1], xs[2]);
  widen(ys[0], ys[1], ys[2], ys[3]);
}

}  // namespace

bool GlRenderer::Initialize() {
  initializeOpenGLFunctions();
  const QSurfaceFormat format = QOpenGLContext::currentContext()->format();
  const bool core = format.profile() == QSurfaceFormat::CoreProfile;
  const bool es = QOpenGLContext::currentContext()->isOpenGLES();
  QByteArray vs, fs;
  if (es) {
    vs = "#version 100\n#define IN attribute\n#define OUT varying\n";
    fs = "#version 100\nprecision mediump float;\n#define IN varying\n#define TEXTURE texture2D\n#define "
         "FRAG_COLOR gl_FragColor\n";
  } else if (core) {
    vs = "#version 330 core\n#define IN in\n#define OUT out\n";
    fs =
        "#version 330 core\n#define IN in\n#define TEXTURE texture\nout vec4 frag_color;\n#define FRAG_COLOR "
        "frag_color\n";
  } else {
    vs = "#version 120\n#define IN attribute\n#define OUT varying\n";
    fs = "#version 120\n#define IN varying\n#define TEXTURE texture2D\n#define FRAG_COLOR gl_FragColor\n";
  }
  vs += kVertexBody;
  fs += kFragmentBody;
  program_ = std::make_unique<QOpenGLShaderProgram>();
  if (!program_->addShaderFromSourceCode(QOpenGLShader::Vertex, vs) ||
      !program_->addShaderFromSourceCode(QOpenGLShader::Fragment, fs))
    return false;
  program_->bindAttributeLocation("a_pos", 0);
  program_->bindAttributeLocation("a_uv", 1);
  program_->bindAttributeLocation("a_color", 2);
  program_->bindAttributeLocation("a_shape", 3);
  if (!program_->link()) return false;
  loc_size_ = program_->uniformLocation("u_size");
  loc_cut_ = program_->uniformLocation("u_cut");
  loc_tex_ = program_->uniformLocation("u_tex");

  vao_.create();
  vao_.bind();
  vbo_.create();
  vbo_.setUsagePattern(QOpenGLBuffer::StreamDraw);
  vbo_.bind();
  SetUpAttributes();
  vao_.release();
  vbo_.release();

  glGenTextures(1, &atlas_);
  ResetAtlas(kAtlasFirstSize);
  ready_ = true;
  return true;
}

void GlRenderer::Release() {
  if (!ready_) return;
  for (auto& [serial, entry] : textures_) glDeleteTextures(1, &entry.id);
  textures_.clear();
  atlas_cells_.clear();
  glDeleteTextures(1, &atlas_);
  atlas_ = 0;
  shelf_x_ = shelf_y_ = shelf_h_ = 0;
  vbo_.destroy();
  vao_.destroy();
  program_.reset();
  ready_ = false;
}

void GlRenderer::SetUpAttributes() {
  const int stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, lx)));
}

GLuint GlRenderer::TextureFor(const BitmapRef& bitmap) {
  auto it = textures_.find(bitmap->serial);
  if (it != textures_.end()) return it->second.id;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  const GLint filter = bitmap->filtered ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bitmap->width, bitmap->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               bitmap->rgba.data());
  ++uploads_;
  textures_.emplace(bitmap->serial, TextureEntry{id, bitmap});
  return id;
}

void GlRenderer::ResetAtlas(int size) {
  atlas_size_ = size;
  atlas_cells_.clear();
  shelf_x_ = shelf_y_ = shelf_h_ = 0;
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Cleared, so that the padding around every glyph samples as empty; a band of rows at a time, so
  // that clearing a page of the largest size (4 MB) does not raise the program's peak memory by as
  // much again.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  const int band = std::max(1, std::min(size, kAtlasClearBytes / (size * 4)));
  const std::vector<uint8_t> empty(static_cast<size_t>(size) * band * 4, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int y = 0; y < size; y += band)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, size, std::min(band, size - y), GL_RGBA, GL_UNSIGNED_BYTE,
                    empty.data());
  ++uploads_;
}

bool GlRenderer::PlaceGlyph(const BitmapRef& bitmap) {
  if (atlas_cells_.count(bitmap->serial)) return true;
  const int w = bitmap->width + kAtlasPadding, h = bitmap->height + kAtlasPadding;
  if (w > atlas_size_ || h > atlas_size_) return false;
  if (shelf_x_ + w > atlas_size_) {
    shelf_y_ += shelf_h_;
    shelf_x_ = 0;
    shelf_h_ = 0;
  }
  if (shelf_y_ + h > atlas_size_) return false;
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, shelf_x_, shelf_y_, bitmap->width, bitmap->height, GL_RGBA,
                  GL_UNSIGNED_BYTE, bitmap->rgba.data());
  atlas_cells_.emplace(bitmap->serial, AtlasCell{shelf_x_, shelf_y_, bitmap});
  shelf_x_ += w;
  shelf_h_ = std::max(shelf_h_, h);
  return true;
}

// All glyphs of a frame must sit in the atlas together; when the atlas runs full it starts afresh
// with just this frame's glyphs, twice as large while it is below its largest size.
bool GlRenderer::PlaceGlyphs(const std::vector<Sprite>& sprites) {
  for (bool fresh = false;;) {
    bool all = true;
    for (const Sprite& s : sprites) {
      if (s.kind == SpriteKind::Glyph && !PlaceGlyph(s.bitmap)) {
        all = false;
        break;
      }
    }
    if (all) return true;
    if (fresh && atlas_size_ >= kAtlasSize) return false;
    ResetAtlas(fresh ? std::min(atlas_size_ * 2, kAtlasSize) : atlas_size_);
    fresh = true;
  }
}

// Textures of freed images and atlas cells of freed fonts go once nothing refers to them any more.
void GlRenderer::DropUnusedTextures() {
  if (++frames_since_sweep_ < 100) return;
  frames_since_sweep_ = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(atlas_cells_, [](const auto& cell) { return cell.second.owner.expired(); });
}

void GlRenderer::ApplyBlend(BlendMode mode) {
  // The canvas's own alpha stays 1 whatever is drawn, so the widget never shows through.
  float cut = -1.0f;
  switch (mode) {
    case BlendMode::Solid:
      glDisable(GL_BLEND);
      break;
    case BlendMode::Mask:
      glDisable(GL_BLEND);
      cut = 0.5f;
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Light:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Shade:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
      break;
  }
  program_->setUniformValue(loc_cut_, cut);
}

void GlRenderer::ApplyClip(const ClipRect& sprite_clip, int height, double ratio) {
  ClipRect clip = sprite_clip;
  if (only_.on) {
    if (!clip.on) {
      clip = only_;
    } else {
      const int x0 = std::max(clip.x, only_.x), y0 = std::max(clip.y, only_.y);
      clip.w = std::min(clip.x + clip.w, only_.x + only_.w) - x0;
      clip.h = std::min(clip.y + clip.h, only_.y + only_.h) - y0;
      clip.x = x0;
      clip.y = y0;
    }
  }
  if (!clip.on) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  const int x = static_cast<int>(std::lround(clip.x * ratio));
  const int w = static_cast<int>(std::lround(clip.w * ratio));
  const int h = static_cast<int>(std::lround(clip.h * ratio));
  const int y = static_cast<int>(std::lround((height - clip.y) * ratio)) - h;
  glScissor(x, y, std::max(w, 0), std::max(h, 0));
}

namespace {

// Whether two rectangles that are on come within `margin` of each other.
bool Near(const ClipRect& a, const ClipRect& b, int margin) {
  return a.x < b.x + b.w + margin && b.x < a.x + a.w + margin && a.y < b.y + b.h + margin &&
         b.y < a.y + a.h + margin;
}

// Whether a sprite can change a pixel inside `only` (on). The scissor would drop all others anyway,
// but only after the renderer had transformed and binned their corners: when the countdown's digits
// change, a few of several hundred sprites are drawn. The margin covers the rounding of both to
// device pixels.
bool CanTouch(const Sprite& s, const ClipRect& only) {
  constexpr int kMargin = 2;
  if (s.clip.on && !Near(s.clip, only, kMargin)) return false;
  const ClipRect reach = Reach(s);
  return !reach.on || Near(reach, only, kMargin);
}

}  // namespace

void GlRenderer::Render(const std::vector<Sprite>& all_sprites, int width, int height, double ratio,
                        const ClipRect& only) {
  if (!ready_ || width <= 0 || height <= 0) return;
  DropUnusedTextures();
  only_ = only;
  const int device_w = static_cast<int>(std::lround(width * ratio));
  const int device_h = static_cast<int>(std::lround(height * ratio));
  glViewport(0, 0, device_w, device_h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  ApplyClip(ClipRect{}, height, ratio);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<Sprite>* drawn = &all_sprites;
  if (only_.on) {
    touching_.clear();
    for (const Sprite& s : all_sprites)
      if (CanTouch(s, only_)) touching_.push_back(s);
    drawn = &touching_;
  }
  const std::vector<Sprite>& sprites = *drawn;
  if (sprites.empty()) return;

  const bool glyphs_placed = PlaceGlyphs(sprites);

  // Vertices of the whole frame go up in one buffer upload; batches are ranges of it.
  // Uploads happen here, before any batch is drawn, since they rebind textures.
  vertices_.clear();
  vertices_.reserve(sprites.size() * 6);
  sprite_textures_.clear();
  sprite_textures_.reserve(sprites.size());
  const float inv_atlas = 1.0f / static_cast<float>(atlas_size_);
  for (const Sprite& s : sprites) {
    GLuint texture = 0;
    if (s.kind == SpriteKind::Bitmap) texture = TextureFor(s.bitmap);
    if (s.kind == SpriteKind::Glyph && glyphs_placed) texture = atlas_;
    sprite_textures_.push_back(texture);
    if (s.kind == SpriteKind::Clear) continue;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0, kind = kKindFlat, a = s.a;
    if (s.kind == SpriteKind::Bitmap) {
      kind = kKindTextured;
      u0 = s.u0 / s.bitmap->width, u1 = s.u1 / s.bitmap->width;
      v0 = s.v0 / s.bitmap->height, v1 = s.v1 / s.bitmap->height;
    } else if (s.kind == SpriteKind::Glyph) {
      kind = kKindTextured;
      auto it = atlas_cells_.find(s.bitmap->serial);
      if (it != atlas_cells_.end()) {
        u0 = (it->second.x + s.u0) * inv_atlas, u1 = (it->second.x + s.u1) * inv_atlas;
        v0 = (it->second.y + s.v0) * inv_atlas, v1 = (it->second.y + s.v1) * inv_atlas;
      } else {
        a = 0;  // no room for it in the atlas: leave it out rather than draw garbage
      }
    } else if (s.kind == SpriteKind::Oval) {
      kind = kKindOval;
    }
    float xs[4] = {s.x[0], s.x[1], s.x[2], s.x[3]}, ys[4] = {s.y[0], s.y[1], s.y[2], s.y[3]};
    if (s.kind == SpriteKind::Rect && ratio < 1) KeepAtLeastOnePixel(xs, ys, ratio);
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    const float lx[4] = {-1, 1, 1, -1}, ly[4] = {-1, -1, 1, 1};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
      vertices_.push_back(Vertex{xs[i], ys[i], us[i], vs[i], s.r, s.g, s.b, a, lx[i], ly[i], kind});
  }

  program_->bind();
  vao_.bind();
  vbo_.bind();
  vbo_.allocate(vertices_.data(), static_cast<int>(vertices_.size() * sizeof(Vertex)));
  if (!vao_.isCreated()) SetUpAttributes();  // a context without vertex array objects
  program_->setUniformValue(loc_size_, static_cast<float>(width), static_cast<float>(height));
  program_->setUniformValue(loc_tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

  // A batch runs while blend mode and clipping stay the same and the texture does not change; flat
  // shapes fit into any batch since they ignore the texture.
  int first = 0, count = 0;
  GLuint bound = 0;
  bool have_state = false;
  BlendMode blend = BlendMode::Alpha;
  ClipRect clip;
  auto flush = [&] {
    if (count > 0) glDrawArrays(GL_TRIANGLES, first * 6, count * 6);
    first += count;
    count = 0;
  };
  for (size_t index = 0; index < sprites.size(); ++index) {
    const Sprite& s = sprites[index];
    if (s.kind == SpriteKind::Clear) {
      flush();
      ApplyClip(s.clip, height, ratio);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(s.r, s.g, s.b, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
      have_state = false;
      continue;
    }
    const GLuint texture = sprite_textures_[index];
    const bool clip_same =
        s.clip.on == clip.on &&
        (!clip.on || (s.clip.x == clip.x && s.clip.y == clip.y && s.clip.w == clip.w && s.clip.h == clip.h));
    if (!have_state || s.blend != blend || !clip_same || (texture != 0 && texture != bound)) {
      flush();
      if (!have_state || s.blend != blend) ApplyBlend(s.blend);
      if (!have_state || !clip_same) ApplyClip(s.clip, height, ratio);
      blend = s.blend;
      clip = s.clip;
      have_state = true;
      if (texture != 0 && texture != bound) {
        glBindTexture(GL_TEXTURE_2D, texture);
        bound = texture;
      }
    }
    ++count;
  }
  flush();

  vao_.release();
  vbo_.release();
  program_->release();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}
