#pragma once
// A fresh home with the program's data archive and a lesson file of the test's own, a clock the test
// sets by hand and a seeded random generator, for the exercise tests. No window.
#include <gtest/gtest.h>

#include <string>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "exercise_views.h"
#include "exercises/random.h"
#include "exercises/state.h"
#include "exercises/theme.h"
#include "platform/daten.h"
#include "queue_messages.h"
#include "silent_sound_devices.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "test_home.h"
#include "views/buttons.h"
#include "views/klavier.h"
#include "views/noten.h"

class ExerciseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<FreshHome>();
    RegisterDataArchive();
    SetMillisecondClockForTest([this] { return now; });
    InstallSilentSoundDevices();
    InstallQueueMessages();
    SeedRandom(12345);
    SoundTyp::SoundListe.clear();
    SpielMode = 0;
    EditMethode = 0;
    FrageVorspielen = 1;
    QuestionAsked = false;
    CreateExerciseViews();
  }
  void TearDown() override {
    SetActiveLanguage(nullptr);
    SetLocalizationMode(false);
    SetMillisecondClockForTest({});
    SoundTyp::SoundListe.clear();
    IniClass::Liste.clear();
    ButtonTyp::Liste.clear();
  }

  // Texts in English, as a student with the English language file sees them.
  static void SpeakEnglish() {
    SetActiveLanguage(Language[0] = LoadLanguageFile(DatenPfad + u"English.ini"));
    SetLocalizationMode(true);
    AktSprache = 0;
  }

  // The theme's answer buttons labelled and lesson 1 loaded, as the Theme menu does; the first
  // question it queues is dropped.
  static void StartTheme(int mode) {
    if (mode == 1) ErstelleIntervallButtons();
    if (mode == 2) ErstelleAkkordButtons();
    if (mode == 3) ErstelleMelodieButtons();
    SoundTyp::SoundListe.clear();
  }

  // Lines joined with CR LF, as the lesson file stores them; the cache is dropped so the next read
  // sees the new file.
  void WriteLessons(const std::string& lines) {
    std::string crlf;
    for (char c : lines) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    home_->Write(".local/share/Veltrasson/Kelvo/Lektionen.ini", crlf);
    IniClass::Liste.clear();
  }
  std::string LessonFileBytes() const { return home_->Read(".local/share/Veltrasson/Kelvo/Lektionen.ini"); }

  std::unique_ptr<FreshHome> home_;
  int32_t now = 100000;
};
