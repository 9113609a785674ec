#pragma once
// The sound queue on a clock the test moves by hand, with queue messages 3 and 5 written to a log.
// Which devices sound the notes is the deriving fixture's choice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "queue_messages.h"
#include "sound/clock.h"
#include "sound/output.h"
#include "sound/sound.h"

class QueueFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMillisecondClockForTest([this] { return now; });
    SoundTyp::SoundListe.clear();
    AudioViaMidi = 0;
    TestQueueClient& messages = InstallQueueMessages();
    messages.next_question = [this] { Log("3"); };
    messages.enable_controls = [this] { Log("5"); };
  }
  void TearDown() override {
    SetMillisecondClockForTest({});
    InstallQueueMessages();
    SoundTyp::SoundListe.clear();
    AudioViaMidi = 0;
  }

  void Log(const std::string& what) { log += log.empty() ? what : " " + what; }

  static void Control(int32_t zeit, int32_t message) {
    SoundTyp::AddSound(zeit, 0, 0, 0, 0, message, SoundChannel{}, 1.0f);
  }
  static void Note(int32_t zeit, int32_t ton, int32_t volume, int32_t lang, int32_t message = 0) {
    SoundTyp::AddSound(zeit, ton, 1, volume, lang, message, SoundChannel{}, 1.0f);
  }
  void Tick(int32_t at) {
    now = at;
    SoundTyp::CheckListe();
  }

  int32_t now = 0;
  std::string log;
};
