#pragma once
// The real program, started once per test process in a fresh home on an X display of its own, and
// its settings dialog driven as the user would: the menu item, clicks on controls, the settings file
// read back line by line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/language.h"
#include "event_loop.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "platform/gui.h"
#include "platform/x11_driver.h"
#include "settings/parameter.h"
#include "test_home.h"

class SettingsDialogTest : public ::testing::Test {
 protected:
  using P = Parameter;

  // The sound and MIDI environment is the caller's, set before.
  static void StartProgram() {
    ASSERT_TRUE(x11::StartPrivateDisplay()) << "needs Xvfb";
    static TempFolder runtime;
    ::chmod(runtime.path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    home_ = new FreshHome;
    ProgrammStart();
    Handle(200);
  }

  void TearDown() override {
    if (P::Window && !gui::GadgetHidden(P::Window)) Press(P::Button[P::BUT_OK]);
    if (AktSprache != 0) MDI::SwitchSprache(0);
  }

  // Options > Settings as the user chooses it.
  static void Open() {
    ASSERT_FALSE(gui::GadgetDisabled(MDI::Window)) << "a dialog is still open";
    gui::ChooseMenu(MDI::Menus[MDI::MENU_PARA]);
    ASSERT_TRUE(HandleUntil(EventKind::MenuAction));
    ASSERT_TRUE(HandleUntilTrue([] { return AktivesFenster() == P::Window; }));
  }
  // A user action on a control, then the event loop until the program has handled it.
  static void Act(const std::function<void()>& action) {
    action();
    EXPECT_TRUE(HandleUntil(EventKind::ControlAction)) << "the control sent nothing";
  }
  static void Press(gui::Gadget* button) {
    Act([button] { gui::PressButton(button); });
  }

  static std::string Settings() { return ReadWholeFile(home_->UserFolder() + "Kelvo.Ini"); }
  // The lines of one section of the settings file, each with its CR LF.
  static std::string Section(const std::string& name) {
    const std::string all = Settings();
    const std::size_t at = all.find("[" + name + "]\r\n");
    if (at == std::string::npos) return "";
    const std::size_t from = at + name.size() + 4;
    return all.substr(from, all.find('[', from) - from);
  }
  static bool HasLine(const std::string& section, const std::string& line) {
    return ("\n" + Section(section)).find("\n" + line + "\r\n") != std::string::npos;
  }

  static inline FreshHome* home_ = nullptr;
};
