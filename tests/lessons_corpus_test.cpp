// Broken and hostile lesson files from tests/corpus/lessons as the student's lesson file: the start's
// copy of the standard set, then every theme started, its lessons loaded and a question asked, as the
// Theme menu does. Nothing hangs or crashes, what is wrong is said in one line, the file stays byte for
// byte as it was; the program's own lesson sets say nothing.
#include <regex>
#include <string>

#include "exercises/lesson.h"
#include "exercises/questions.h"
#include "exercises_fixture.h"
#include "lessons/std_sets.h"

namespace {

const std::string kLessonFile = ".local/share/Veltrasson/Kelvo/Lektionen.ini";

class LessonCorpus : public ExerciseTest {
 protected:
  void TearDown() override {
    AktSprache = 1;
    ExerciseTest::TearDown();
  }

  // In a home of its own, so each file is said about anew: the program says it once per file and run.
  void PutLessonFile(const std::string& bytes) {
    home_ = std::make_unique<FreshHome>();
    home_->Write(kLessonFile, bytes);
    IniClass::Liste.clear();
  }

  // Starts the theme, loads lesson n and asks a question; what went to standard error meanwhile.
  static void PlayLesson(int mode, int n) {
    StartTheme(mode);
    SpielMode = mode;
    if (mode == 1) LadeInterVallLektion(n);
    if (mode == 2) LadeAkkordLektion(n);
    if (mode == 3) LadeMelodieLektion(n);
    AskNewQuestion(0);
    SoundTyp::SoundListe.clear();
  }
};

TEST_F(LessonCorpus, EveryThemeLoadsFromEachFileWhichStaysAsItWas) {
  struct Case {
    const char* what;
    const char* file;
    const char* said;  // part of the one line naming the lesson file; nullptr: no line
  };
  const char* kBinary = "is not a text file";
  const char* kRange = "values out of range";
  const Case cases[] = {
      {"truncated inside a list", "truncated_in_a_list.ini", nullptr},
      {"truncated inside a section header", "truncated_in_a_header.ini", nullptr},
      {"truncated inside a UTF-8 character", "truncated_in_a_character.ini", nullptr},
      {"NUL bytes in the middle", "nul_bytes.ini", kBinary},
      {"nothing but zeros", "zeros.ini", kBinary},
      {"random bytes", "random_bytes.ini", kBinary},
      {"UTF-16 LE with its byte-order mark", "utf16le_with_mark.ini", nullptr},
      {"UTF-16 LE without a byte-order mark", "utf16le_without_mark.ini", kBinary},
      {"ISO-8859-1 umlauts", "latin1.ini", nullptr},
      {"every value out of range", "out_of_range.ini", kRange},
      {"words where numbers belong", "not_numbers.ini", kRange},
      {"lines ended by CR alone", "cr_only.ini", nullptr},
      {"lines ended by LF alone", "lf_only.ini", nullptr},
      {"no line end after the last line", "no_final_line_end.ini", nullptr},
      {"section headers and nothing else", "headers_only.ini", nullptr},
  };
  for (const Case& c : cases) {
    // English has no full set, so the start's copy leaves the file alone; German merges into it.
    for (int sprache : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (sprache ? ", German" : ", English"));
      const std::string bytes =
          ReadWholeFile(KELVO_SOURCE_DIR "/tests/corpus/lessons/" + std::string(c.file));
      ASSERT_FALSE(bytes.empty());
      // A text file under German takes the fresh set with the student's lessons carried over; that
      // merge has tests of its own.
      if (sprache == 1 && c.said != kBinary) continue;
      PutLessonFile(bytes);
      AktSprache = sprache;
      ::testing::internal::CaptureStderr();
      KopiereStdDateien();
      for (int mode = 1; mode <= 3; ++mode)
        for (int n : {1, 2, 0}) PlayLesson(mode, n);
      const std::string said = ::testing::internal::GetCapturedStderr();
      std::size_t lines = 0, reason = 0;
      std::size_t from = 0;
      for (std::size_t end; (end = said.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = said.substr(from, end - from);
        lines += line.find("Lektionen.ini") != std::string::npos;
        reason += c.said && line.find(c.said) != std::string::npos;
      }
      EXPECT_EQ(lines, c.said ? 1u : 0u) << said;
      if (c.said) EXPECT_EQ(reason, 1u) << said;
      EXPECT_TRUE(home_->Read(kLessonFile) == bytes) << "the lesson file was changed";
    }
  }
}

// Each lesson of the program's own sets, loaded in turn: not one of them is reported.
TEST_F(LessonCorpus, TheProgramsOwnLessonSetsSayNothing) {
  for (const char* set : {"LektionenVoll.ini.de", "Lektionen.ini.de", "Lektionen.ini.en"}) {
    SCOPED_TRACE(set);
    const std::string bytes = ReadWholeFile(KELVO_SOURCE_DIR "/data/" + std::string(set));
    ASSERT_FALSE(bytes.empty());
    PutLessonFile(bytes);
    AktSprache = 0;
    const std::regex header(R"(\[(Intervall|Akkord|Melodie) (\d+)\])");
    int loaded = 0;
    ::testing::internal::CaptureStderr();
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), header); it != std::sregex_iterator();
         ++it) {
      const std::string theme = (*it)[1];
      PlayLesson(theme == "Intervall" ? 1 : theme == "Akkord" ? 2 : 3, std::stoi((*it)[2]));
      ++loaded;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(loaded, 10);
  }
}

}  // namespace
