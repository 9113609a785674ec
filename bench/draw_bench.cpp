// One playing-field frame through the drawing layer: a few hundred quads, a shadow, an oval and some
// text, recorded and then replayed by OpenGL into a canvas widget. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/canvas_widget.h"
#include "platform/draw.h"

namespace {

struct Scene {
  std::unique_ptr<GlCanvas> widget;
  Image* keys = nullptr;
  Image* shadow = nullptr;
  Image* notes = nullptr;
  ImageFont* label_font = nullptr;
  ImageFont* digits_font = nullptr;
};

Image* Solid(int w, int h, uint8_t grey, uint8_t alpha) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, grey);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = alpha;
  return CreateImageFromPixels(w, h, rgba);
}

std::u16string Path(const char* name) {
  std::u16string path;
  for (char c : std::string(KELVO_SOURCE_DIR "/data/") + name) path += static_cast<char16_t>(c);
  return path;
}

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    PrepareCanvasSupport();
    static int argc = 1;
    static char name[] = "draw_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    s.widget = std::make_unique<GlCanvas>();
    s.widget->resize(1024, 768);
    s.widget->show();
    QElapsedTimer clock;
    clock.start();
    while ((!s.widget->windowHandle() || !s.widget->windowHandle()->isExposed()) && clock.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    s.keys = Solid(40, 120, 230, 255);
    s.shadow = Solid(700, 250, 0, 128);
    s.notes = Solid(60, 140, 20, 200);
    s.label_font = LoadImageFont(Path("ariblk.ttf"), 19, true);
    s.digits_font = LoadImageFont(Path("arial.ttf"), 70, false);
    return s;
  }();
  return scene;
}

// Roughly what the paint routine draws with piano, staff, buttons, paper and score row shown.
void RecordPlayingField(Scene& s) {
  SetGraphics(s.widget->canvas());
  SetAlpha(1);
  SetColor(255, 255, 255);
  SetScale(1, 1);
  SetClsColor(44, 55, 88);
  Cls();
  SetColor(64, 75, 108);
  DrawRect(674, 0, 300, 1200);
  SetImageFont(s.label_font);
  for (int i = 0; i < 22; ++i) {  // canvas buttons with labels
    SetColor(233, 233, 233);
    DrawImage(s.keys, 800 + (i % 2) * 10, 40 + i * 30);
    SetColor(255, 255, 255);
    DrawText(u"Minor third", 805, 45 + i * 30);
  }
  SetColor(1, 1, 1);
  DrawSubImageRect(s.shadow, 417, 281, 100, 250, 620, 0, 80, 250);
  DrawSubImageRect(s.shadow, 51, 481, 366, 50, 0, 200, 300, 50);
  SetColor(255, 235, 215);
  DrawRect(50, 280, 366, 198);
  SetColor(55, 55, 55);
  DrawText(u"Choose a theme from the menu first.", 80, 310);
  SetColor(255, 255, 255);
  for (int k = 0; k < 37; ++k) DrawImage(s.keys, 40 + k * 18, 560);  // piano keys
  for (int k = 0; k < 12; ++k) {                                     // marks
    SetAlpha(0.3);
    SetColor(222, 55, 0);
    DrawRect(40 + k * 36, 620, 14, 50);
  }
  SetAlpha(1);
  SetViewport(52, 52, 600, 196);
  for (int n = 0; n < 8; ++n) {  // staff notes with ledger lines
    SetColor(55, 55, 55);
    DrawImage(s.notes, 100 + n * 60, 60);
    DrawRect(92 + n * 60, 150, 40, 1);
  }
  for (int line = 0; line < 5; ++line) DrawRect(50, 120 + line * 20, 600, 1);
  SetColor(255, 0, 0);
  DrawOval(300, 150, 46, 46);
  ResetViewport();
  SetImageFont(s.digits_font);
  SetColor(105, 0, 0);
  DrawText(u"888888", 700, 500);
  SetColor(255, 0, 0);
  DrawText(u"   120", 700, 500);
}

void BM_RecordFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  Scene& s = TheScene();
  for (auto _ : state) {
    RecordPlayingField(s);
    Flip();
  }
}
BENCHMARK(BM_RecordFrame)->Unit(benchmark::kMicrosecond);

// Replays through OpenGL and reads the frame back, which forces the GL work to finish (llvmpipe
// renders lazily): an upper bound that includes a 3 MB read the program never does.
void BM_RecordShowAndReadBack(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  Scene& s = TheScene();
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  for (auto _ : state) {
    RecordPlayingField(s);
    Flip();
    GrabCanvas(s.widget->canvas(), w, h, pixels);
  }
  state.counters["texture_uploads"] = s.widget->TextureUploads();
}
BENCHMARK(BM_RecordShowAndReadBack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
