#pragma once
// The real program started inside the test process, once per process, on a private X display in a
// fresh home: it plays through OpenAL Soft's wave writer, and a keyboard peer on a private JACK
// server (tests/run_with_jack.sh) is there for its MIDI input to open. The student's hands go with
// it: clicks are mouse events given to the real canvas and handled by the real event loop, tick and
// paint routine, on the real clock. Canvas pixels, y downwards; pitches relative (0 = MIDI note 48).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/ini.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "patience.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/midi_port.h"
#include "platform/x11_driver.h"
#include "sound/midi.h"
#include "test_home.h"
#include "views/buttons.h"
#include "views/face.h"
#include "views/klavier.h"
#include "views/noten.h"
#include "views/state.h"
#include "wave_analysis.h"

class ProgramWithKeyboard : public ::testing::Test {
 protected:
  // The keyboard's JACK client is named `keys`; its port "out" is the program's stored MIDI input.
  static void StartOnce(const std::string& keys) {
    if (home_ || !x11::StartPrivateDisplay()) return;
    wav_ = WaveWriter();
    static TempFolder runtime;
    ::chmod(runtime.path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // The keyboard is there before the program starts, so its MIDI input finds a port to open.
    keys_ = MidiOutClient::Create(keys, MidiService::Jack).release();
    if (keys_) keys_->OpenVirtualPort("out");
    MIDI::Service = MidiService::Jack;
    home_ = new FreshHome;
    ProgrammStart();
    xxxIni::Schreiben(u"MIDI", u"MidiInDevice", FromUtf8(keys + ":out"));
  }
  void SetUp() override {
    ASSERT_NE(home_, nullptr) << "needs Xvfb";
    ASSERT_NE(keys_, nullptr) << "no JACK server: run through tests/run_with_jack.sh";
  }

  // The event loop for a while; AfterEvent, when set, runs after every event handled.
  static void Handle(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
              .count());
      const Event e = WaitEventFor(std::max(left, 0));
      if (e.kind == EventKind::None) continue;
      HandleEvent(e);
      if (AfterEvent) AfterEvent();
    }
  }
  // Until the condition holds; true when it holds.
  template <class Condition>
  static bool Await(Condition done) {
    for (int waited = 0; waited < kPatientWaitMs && !done(); waited += 20) Handle(20);
    return done();
  }
  // Button 1 left, 2 right; held across a few ticks, as a hand does.
  static void Click(int x, int y, int button = 1) {
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Move, 0, x, y);
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Press, button, x, y);
    Handle(150);
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Release, button, x, y);
    Handle(100);
  }
  static void ClickButton(int id, int button = 1) {
    const ButtonTyp* b = ButtonTyp::FindeId(id);
    ASSERT_NE(b, nullptr);
    Click(b->X + (id < 18 ? AntwortButtonX : 0) + b->Breit / 2, b->Y + b->Hoch / 2, button);
  }
  static void ClickFace() { Click(SmilyX() + 40, kSmilyY + 40); }
  static void PressKey(int r, int button = 1) {
    const KlavierTyp* k = KlavierTyp::KeyOf(r);
    ASSERT_NE(k, nullptr);
    Click(KlavierTyp::TastaturX + 3 + 21 * k->X + (k->Typ == 2 ? k->Xadd + 7 : 10),
          KlavierTyp::TastaturY + (k->Typ == 2 ? 100 : 150), button);
  }
  // Staff note k (from 0) dragged to pitch p with the first spelling of its pitch class.
  static void WriteNote(int k, int p) {
    int j = 0;
    while (Noten::Chroma[static_cast<std::size_t>(j)].Midi != p % 12) ++j;
    const int row = 17 * (p / 12) + j;
    const int above = 4 * (row - 17) + (row >= 17 ? 1 : -1);
    Click(Noten::NotenX + Noten::Liste[static_cast<std::size_t>(k)].X + Noten::NotenBreit / 6,
          Noten::NotenY + 170 - above);
  }

  static inline FreshHome* home_ = nullptr;
  static inline std::string wav_;
  static inline MidiOutClient* keys_ = nullptr;  // left to the process's end, as libjack prefers
  static inline std::function<void()> AfterEvent;
};
