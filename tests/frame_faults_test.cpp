// Faults of the machine around the running program: no MIDI service at all, and the JACK server that
// carries the program's MIDI dying while a theme plays. The program keeps running, its menus and the
// settings dialog still work, and it says what happened in one line on standard error.
//
// The program runs in this process (one per test, as CTest runs them), so the test drives its menus
// directly; the JACK server is one of the test's own.
#include <execinfo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/ini.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "in_process_program.h"
#include "platform/gui.h"
#include "platform/midi_port.h"
#include "settings/parameter.h"
#include "sound/midi.h"

extern char** environ;

namespace {

// These tests once died of a crash under a heavy load that many runs since, with and without the
// sanitizers, have not shown again. A crash writes the stack of the crashing thread (the libraries
// and offsets of its frames) to the standard error the process started with, which a capture does
// not take over, and the process then dies of the signal as before.
int stderr_at_start = -1;
void SayWhereItCrashed(int signal) {
  static const char kHead[] = "frame_faults_test: crashed; the stack of the crashing thread:\n";
  (void)!write(stderr_at_start, kHead, sizeof kHead - 1);
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), stderr_at_start);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
const bool says_where_it_crashed = [] {
  stderr_at_start = ::dup(STDERR_FILENO);
  void* frame[1];
  (void)backtrace(frame, 1);  // loads the unwinder now, not inside the handler
  for (int signal : {SIGSEGV, SIGBUS}) std::signal(signal, SayWhereItCrashed);
  return true;
}();

std::size_t LinesHolding(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
  return n;
}

// Opens and closes the settings dialog, as Options > Parameter and its OK button do.
void OpenAndCloseTheSettingsDialog() {
  MDI::MenuAction(MDI::MENU_PARA);
  HandleEventsFor(200);
  ASSERT_NE(Parameter::Window, nullptr);
  EXPECT_FALSE(gui::GadgetHidden(Parameter::Window));
  Parameter::Event(Parameter::Button[Parameter::BUT_OK], 0);
  HandleEventsFor(100);
  EXPECT_TRUE(gui::GadgetHidden(Parameter::Window));
}

TEST(Faults, WithoutAnyMidiServiceMidiOutputStillOpensTheSettingsAndSaysSoOnce) {
  ASSERT_NE(StartProgramInProcess(), nullptr) << "needs Xvfb";
  xxxIni::Schreiben(u"MIDI", u"SignalOut", u"1");
  ::testing::internal::CaptureStderr();
  // A theme over MIDI output, then the dialog twice: each asks the MIDI service anew.
  MDI::MenuAction(MDI::MENU_INTERVALL);
  HandleEventsFor(1000);
  OpenAndCloseTheSettingsDialog();
  OpenAndCloseTheSettingsDialog();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(SpielMode, 1);
  EXPECT_EQ(LinesHolding(said, "no MIDI service"), 1u) << said;
  EXPECT_EQ(LinesHolding(said, "Kelvo: "), 1u) << said;
}

// Runs the event loop until `done` holds, up to a limit far above any real need; whether it holds.
bool HandleEventsUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!done() && std::chrono::steady_clock::now() < until) HandleEventsFor(50);
  return done();
}

// A JACK server on the dummy driver under the name the other MIDI tests use. CTest runs this test with
// a /dev/shm of its own (own_shm.sh), where the server is the only one; without one, a lock keeps it
// apart from the others' servers on the machine's registry (JACK keeps the names of dead servers
// there, so names are not made up per run).
class JackServer {
 public:
  JackServer() {
    const char* own = std::getenv("KELVO_OWN_SHM");
    if (!own || std::string(own) != "1") {
      const char* tmp = std::getenv("TMPDIR");
      // Close-on-exec: a server outliving a killed run must not hold the lock for good.
      lock_ = ::open((std::string(tmp ? tmp : "/tmp") + "/kelvo-jack-test.lock").c_str(),
                     O_CREAT | O_RDWR | O_CLOEXEC, 0600);
      if (lock_ >= 0) ::flock(lock_, LOCK_EX);
      // Holding the lock, no other run has a server of this name: one still there is such an orphan.
      (void)std::system(
          "pkill -KILL -f '^jackd --no-realtime -n kelvo-test ' 2>/dev/null;"
          " for i in $(seq 50); do pgrep -f '^jackd --no-realtime -n kelvo-test ' >/dev/null || break;"
          " sleep 0.1; done");
    }
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    ::setenv("JACK_DEFAULT_SERVER", kName, 1);
    // Ahead of the programs around it, as a JACK server runs on a real machine (there in real time):
    // on a crowded machine a server at the common priority answers its clients seconds late.
    std::vector<std::string> args = {"nice",  "-n",  "-15", "jackd", "--no-realtime",
                                     "-n",    kName, "-d",  "dummy", "-r",
                                     "44100", "-p",  "256"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder_.path() + "/jackd.log").c_str(),
                                     O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawnp(&pid_, "nice", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Waits while the server lives, up to a limit far above its start on a crowded machine.
    for (int second = 0; pid_ > 0 && !ready_ && second < 120; ++second) {
      ready_ = std::system("jack_wait -s kelvo-test -w -t 1 >/dev/null 2>&1") == 0;
      if (!ready_ && ::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    }
  }
  ~JackServer() {
    Kill();
    if (lock_ >= 0) ::close(lock_);
  }
  bool ready() const { return ready_; }
  // What the server said, for a server that did not start.
  std::string Said() const { return ReadWholeFile(folder_.path() + "/jackd.log"); }
  // SIGSTOP: the server still takes connections but answers nothing, as a hung one does.
  void Pause() { ::kill(pid_, SIGSTOP); }
  void Resume() { ::kill(pid_, SIGCONT); }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  static constexpr const char* kName = "kelvo-test";
  pid_t pid_ = -1;
  int lock_ = -1;
  bool ready_ = false;
  TempFolder folder_;  // for the server's log
};

TEST(Faults, TheJackServerGoneWhileAThemePlaysOverMidiTheProgramRunsOnAndSaysSoOnce) {
  ASSERT_NE(StartProgramInProcess(), nullptr) << "needs Xvfb";
  JackServer jack;
  ASSERT_TRUE(jack.ready()) << "jackd did not start: " << jack.Said();
  // A synthesizer on the server: the program's output goes to its port.
  std::unique_ptr<MidiInClient> synth = MidiInClient::Create("synth", 100, MidiService::Jack);
  ASSERT_TRUE(synth);
  ASSERT_TRUE(synth->OpenVirtualPort("in"));
  xxxIni::Schreiben(u"MIDI", u"SignalOut", u"1");
  MDI::MenuAction(MDI::MENU_INTERVALL);
  std::vector<std::uint8_t> message;
  bool heard = false;
  ASSERT_TRUE(HandleEventsUntil([&] {
    while (synth->NextMessage(message)) heard = heard || (!message.empty() && (message[0] & 0xF0) == 0x90);
    return heard;
  })) << "the question did not reach the synthesizer";

  ::testing::internal::CaptureStderr();
  jack.Kill();
  // The next questions, another theme and the settings dialog, all over the dead server.
  HandleEventsFor(1500);
  MDI::MenuAction(MDI::MENU_AKKORD);
  HandleEventsFor(1500);
  OpenAndCloseTheSettingsDialog();
  MDI::MenuAction(MDI::MENU_INTERVALL);
  HandleEventsFor(1000);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(SpielMode, 1);
  EXPECT_EQ(LinesHolding(said, "JACK"), 1u) << said;
  EXPECT_LE(LinesHolding(said, "Kelvo: "), 1u) << said;
  // Its client belongs to a server that is gone; closing it would ask that server.
  (void)synth.release();
}

// How long a user's action leaves the window waiting for a JACK server that answers nothing. The
// program gives such a server a second by its own clock, once; libjack alone would wait half a minute
// and more. The first run is timed against the slowest of two runs right after it, the same action on
// the same machine, which find the request still out and do not wait: the bound leaves room for the
// scatter of a crowded machine and still catches a wait for libjack, and for the server each time.
void ExpectTheWindowWaitsOnlyItsSecond(const std::function<void()>& action, const std::string& what) {
  auto timed = [&] {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::steady_clock::now() - start;
  };
  const auto first = timed();
  const auto control = std::max(timed(), timed());
  using std::chrono::milliseconds;
  EXPECT_LT(first, 2 * std::chrono::seconds(1) + 4 * control)
      << what << ": " << std::chrono::duration_cast<milliseconds>(first).count() << " ms, against "
      << std::chrono::duration_cast<milliseconds>(control).count() << " ms without the wait";
}

// A JACK server that has stopped answering when MIDI is first wanted: the window waits for it a second
// at most, says so once, and finds MIDI again once the server answers.
struct SilentServerCase {
  const char* what;
  void (*first_wants_midi)();  // the user's action that makes the MIDI clients
};

void PrintTo(const SilentServerCase& c, std::ostream* os) {
  *os << c.what;
}

class SilentServer : public ::testing::TestWithParam<SilentServerCase> {};

TEST_P(SilentServer, TheWindowWaitsItsSecondOnceAndSaysSoOnce) {
  ASSERT_NE(StartProgramInProcess(), nullptr) << "needs Xvfb";
  JackServer jack;
  ASSERT_TRUE(jack.ready()) << "jackd did not start: " << jack.Said();
  jack.Pause();
  ::testing::internal::CaptureStderr();
  ExpectTheWindowWaitsOnlyItsSecond(
      [] {
        GetParam().first_wants_midi();
        EXPECT_EQ(MIDI::OutStarted, 0);
      },
      GetParam().what);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(LinesHolding(said, "the JACK server does not answer"), 1u) << said;
  EXPECT_EQ(LinesHolding(said, "Kelvo: "), 1u) << said;

  jack.Resume();
  // The question still out is answered now; the next action asks again and finds the server.
  EXPECT_TRUE(HandleEventsUntil([] {
    GetParam().first_wants_midi();
    return MIDI::OutStarted > 0;
  }));
}

void OpenTheSettingsDialog() {
  OpenAndCloseTheSettingsDialog();
}
void PlayAThemeWithMidiOutputStored() {
  xxxIni::Schreiben(u"MIDI", u"SignalOut", u"1");
  MDI::MenuAction(MDI::MENU_INTERVALL);
  HandleEventsFor(100);
  EXPECT_EQ(SpielMode, 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, SilentServer,
                         ::testing::Values(SilentServerCase{"the settings dialog opens",
                                                            OpenTheSettingsDialog},
                                           SilentServerCase{"a theme starts with MIDI output stored",
                                                            PlayAThemeWithMidiOutputStored}),
                         [](const auto& info) { return std::string(info.index == 0 ? "Dialog" : "Theme"); });

// A server that stops after the program made its MIDI clients and before it opened their ports: the
// port openings (the tick's input poll, a theme's first note with MIDI output stored) leave the window
// waiting a second at most, and one line says why MIDI stays off.
TEST(Faults, AServerStoppedBeforeThePortsOpenLeavesTheWindowAnswering) {
  ASSERT_NE(StartProgramInProcess(), nullptr) << "needs Xvfb";
  JackServer jack;
  ASSERT_TRUE(jack.ready()) << "jackd did not start: " << jack.Said();
  std::unique_ptr<MidiOutClient> keyboard = MidiOutClient::Create("keyboard", MidiService::Jack);
  std::unique_ptr<MidiInClient> synth = MidiInClient::Create("synth", 100, MidiService::Jack);
  ASSERT_TRUE(keyboard && synth);
  ASSERT_TRUE(keyboard->OpenVirtualPort("out"));
  ASSERT_TRUE(synth->OpenVirtualPort("in"));
  MIDI::StartUp();  // as the settings dialog does when it opens
  ASSERT_EQ(MIDI::OutStarted, 2);
  ASSERT_EQ(MIDI::InStarted, 2);
  jack.Pause();
  ::testing::internal::CaptureStderr();
  struct Action {
    const char* what;
    void (*run)();
  };
  const Action actions[] = {
      {"the next ticks poll the input", [] { HandleEventsFor(200); }},
      {"a theme starts with MIDI output stored", PlayAThemeWithMidiOutputStored},
  };
  for (const Action& action : actions) ExpectTheWindowWaitsOnlyItsSecond(action.run, action.what);
  EXPECT_NE(MIDI::InStarted, 3);
  EXPECT_NE(MIDI::OutStarted, 3);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(LinesHolding(said, "the JACK server does not answer"), 1u) << said;
  EXPECT_EQ(LinesHolding(said, "Kelvo: "), 1u) << said;
  jack.Resume();
  (void)keyboard.release();  // left to the process's end, as libjack prefers
  (void)synth.release();
}

// A device gone wild: 10 000 messages a second for 10 s into the program's MIDI input, of kinds it
// takes (a controller) and drops (channel pressure, clock). The program keeps answering its menus and
// dialogs, and standard error gets a line or two, not one per dropped message.
TEST(Faults, AFloodOfMidiMessagesSaysALineOrTwoAndTheProgramAnswers) {
  ASSERT_NE(StartProgramInProcess(), nullptr) << "needs Xvfb";
  JackServer jack;
  ASSERT_TRUE(jack.ready()) << "jackd did not start: " << jack.Said();
  std::unique_ptr<MidiOutClient> device = MidiOutClient::Create("wild", MidiService::Jack);
  ASSERT_TRUE(device);
  ASSERT_TRUE(device->OpenVirtualPort("out"));
  xxxIni::Schreiben(u"MIDI", u"MidiInDevice", u"wild:out");
  // The dialog makes the clients; the next tick's poll opens the input port.
  OpenAndCloseTheSettingsDialog();
  ASSERT_TRUE(HandleEventsUntil([] { return MIDI::InStarted == 3; })) << MIDI::InStarted;

  ::testing::internal::CaptureStderr();
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    // Ten seconds by the clock: a crowded machine gets fewer messages out in them, rather than taking
    // many minutes for all of them.
    const auto start = std::chrono::steady_clock::now();
    for (int ms = 0; ms < 10000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10);
         ++ms) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
      for (uint8_t i = 0; i < 10; ++i) {
        const uint8_t message[][3] = {{0xB0, 1, i}, {0xD0, i, 0}, {0xF8, 0, 0}};
        const std::size_t sizes[] = {3, 2, 1};
        device->Send(message[i % 3], sizes[i % 3]);
      }
    }
    flooding = false;
  });
  int rounds = 0;
  while (flooding) {
    OpenAndCloseTheSettingsDialog();
    MDI::MenuAction(rounds % 2 ? MDI::MENU_INTERVALL : MDI::MENU_AKKORD);
    HandleEventsFor(500);
    EXPECT_EQ(SpielMode, rounds % 2 ? 1 : 2);
    ++rounds;
  }
  flood.join();
  HandleEventsFor(200);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_LE(LinesHolding(said, ""), 2u) << said.substr(0, 2000);
  (void)device.release();  // left to the process's end, as libjack prefers
}

}  // namespace
