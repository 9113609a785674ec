// The window layer on a real X display (run under xvfb-run): the registry of localised gadgets,
// menus and their ids, window geometry, activation, input reaching the one event queue, and list
// boxes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "patience.h"
#include "platform/combo_box.h"
#include "platform/draw.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/list_box.h"
#include "platform/panel.h"
#include "platform/stepper.h"
#include "platform/toggle_button.h"
#include "platform/x11_driver.h"
#include "test_home.h"

namespace {

using gui::Gadget;

// A stand-in localiser: "{{name}}" maps through the current table, everything else stays.
std::map<std::u16string, std::u16string> g_table;
// Read through the predicate handed to SetLocalizer in SetUpTestSuite; the first test turns it off
// to show that gadgets created meanwhile keep their text as given and are left alone by later
// relocalising.
bool g_mode_on = true;
// Scans left to right. Each "{{name}}" becomes its table entry, or the bare name when the table
// lacks it. Example: "{{Missing}} & more" finds open 0 and close 9, has no entry, so gives
// "Missing", then copies " & more" after it. An unclosed "{{" and everything after it are copied
// unchanged.
std::u16string FakeLocalize(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    size_t open = text.find(u"{{", i);
    // A missing "{{" also leaves close at npos, so both "no opener" and "opener without closer"
    // take the same exit below.
    size_t close = open == std::u16string::npos ? open : text.find(u"}}", open);
    if (close == std::u16string::npos) {
      out += text.substr(i);
      break;
    }
    std::u16string name = text.substr(open + 2, close - open - 2);
    auto it = g_table.find(name);
    // Copies the plain text between the previous token and this opener, then the token's
    // replacement.
    out += text.substr(i, open - i) + (it == g_table.end() ? name : it->second);
    // Skips past "}}" so the scan resumes right after the token.
    i = close + 2;
  }
  return out;
}

// Fixture shared by every test. Each test pushes the windows and timers it makes into made_ so
// TearDown can free them, and uses Settle, SettleUntil and Next to give the X server and toolkit
// time to deliver asynchronous events.
class Gui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // ASSERT in a static set-up only returns from this function, so a missing display shows up as
    // this message instead of a crash further on.
    ASSERT_TRUE(x11::StartPrivateDisplay()) << "needs Xvfb";
    // Static so the folder outlives the whole suite, since the environment variable below keeps
    // pointing at it.
    static TempFolder runtime;
    ::chmod(runtime.path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // Application start and the localiser are set once per suite; each test resets only the table
    // and the mode flag.
    gui::StartApplication(u"Kelvo");
    gui::SetLocalizer([] { return g_mode_on; }, FakeLocalize);
  }
  void SetUp() override {
    g_mode_on = true;
    // The table used by the creation-time checks. Tests that swap it rely on this reset before the
    // next test runs.
    g_table = {{u"File", u"Datei"}, {u"Exit", u"Beenden"}, {u"OK", u"Gut"}, {u"Title", u"Titel"}};
  }
  void TearDown() override {
    // Children before their parents: freeing a window frees what it holds.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) gui::FreeGadget(*it);
    // Events the toolkit still holds are pushed into the queue first, so the clear below removes
    // them too and nothing leaks into the next test.
    FlushToolkitEvents();
    ClearEvents();
  }

  Gadget* MainWindow(int w = 640, int h = 480) {
    // The title is a token, so it is localised through g_table ("Titel" under the default table).
    Gadget* window = gui::CreateWindow(u"{{Title}}", 100, 100, w, h, nullptr,
                                       gui::kTitleBar | gui::kResizable | gui::kMenuBar | gui::kStatusBar);
    made_.push_back(window);
    // Mapping the window produces events. Waiting and then clearing keeps them out of each test's
    // assertions.
    Settle();
    ClearEvents();
    return window;
  }

  // Lets the toolkit deliver what the window system has to say, for a little while.
  static void Settle(int ms = 150) {
    // Waits until a full ms passes with no event. Every event seen is then posted back in the same
    // order, so waiting only gives the toolkit time and loses nothing.
    std::vector<Event> kept;
    for (Event e = WaitEventFor(ms); e.kind != EventKind::None; e = WaitEventFor(ms)) kept.push_back(e);
    for (const Event& e : kept) PostEvent(e);
  }

  // Lets the toolkit work until the condition holds; true when it holds.
  template <class Condition>
  static bool SettleUntil(Condition done) {
    // Polls in 20 ms steps, up to about kPatientWaitMs in total. The condition is checked again on
    // return, so a late success still counts.
    for (int waited = 0; waited < kPatientWaitMs && !done(); waited += 20) Settle(20);
    return done();
  }

  // The next event of a kind, dropping the others; kind None when none came in time.
  static Event Next(EventKind kind, int timeout_ms = kPatientWaitMs) {
    // Already queued events are searched first, without blocking; only then does it wait up to 50
    // ms for a new one. The timeout is counted in these 50 ms rounds, so it is approximate.
    for (int waited = 0; waited < timeout_ms; waited += 50) {
      for (Event e = PollEvent(); e.kind != EventKind::None; e = PollEvent())
        if (e.kind == kind) return e;
      Event e = WaitEventFor(50);
      if (e.kind == kind) return e;
    }
    // Returns a default Event, whose kind the callers compare with None.
    return {};
  }

  // Filled in creation order, which TearDown walks backwards.
  std::vector<Gadget*> made_;
};

TEST_F(Gui, RegistryLocalizesCreationTextsAgainUntilATextIsSetLater) {
  Gadget* window = MainWindow();
  // The trailing spaces lie outside the token, so they survive localisation ("Datei   ").
  Gadget* file = gui::CreateMenu(u"{{File}}   ", 0, gui::WindowMenu(window));
  Gadget* exit = gui::CreateMenu(u"{{Exit}}", 15, file);
  Gadget* ok = gui::CreateButton(u"{{OK}}", 10, 10, 80, 30, window);
  Gadget* label = gui::CreateLabel(u"{{Missing}} & more", 10, 50, 200, 30, window);
  // Device names are items shown as given; a localised item follows the language, chosen as it was.
  Gadget* combo = gui::CreateComboBox(10, 90, 200, 30, window);
  gui::AddComboItem(combo, u"{{File}}");
  gui::AddLocalizedComboItem(combo, u"{{Exit}}");
  // The selection is checked again after relocalising: replacing the item's text must not move it.
  gui::SetComboIndex(combo, 1);

  EXPECT_EQ(gui::GadgetText(window), u"Titel");
  EXPECT_EQ(gui::GadgetText(file), u"Datei   ");
  EXPECT_EQ(gui::GadgetText(exit), u"Beenden");
  EXPECT_EQ(gui::GadgetText(ok), u"Gut");
  // "Missing" has no table entry, so only the braces are removed.
  EXPECT_EQ(gui::GadgetText(label), u"Missing & more");
  EXPECT_EQ(gui::ComboItemText(combo, 0), u"{{File}}");
  EXPECT_EQ(gui::ComboItemText(combo, 1), u"Beenden");

  // Setting the text after creation takes the gadget out of localisation, even though the new text
  // holds a token.
  gui::SetGadgetText(ok, u"{{OK}} as set");
  EXPECT_FALSE(gui::GadgetLocalized(ok));
  g_table = {{u"File", u"Soubor"}, {u"Exit", u"Konec"}, {u"OK", u"Dobře"}};
  gui::RelocalizeGadgets();
  // The new table lacks Title, so the window's creation text falls back to the bare name.
  EXPECT_EQ(gui::GadgetText(window), u"Title");
  EXPECT_EQ(gui::GadgetText(file), u"Soubor   ");
  EXPECT_EQ(gui::GadgetText(exit), u"Konec");
  EXPECT_EQ(gui::GadgetText(ok), u"{{OK}} as set");
  EXPECT_EQ(gui::ComboItemText(combo, 0), u"{{File}}");
  EXPECT_EQ(gui::ComboItemText(combo, 1), u"Konec");
  EXPECT_EQ(gui::ComboIndex(combo), 1);

  // Created while localisation is off: shown as given and never localised later.
  g_mode_on = false;
  Gadget* raw = gui::CreateMenu(u"{{File}}", 16, file);
  gui::AddLocalizedComboItem(combo, u"{{File}}");
  g_mode_on = true;
  gui::RelocalizeGadgets();
  EXPECT_EQ(gui::GadgetText(raw), u"{{File}}");
  EXPECT_EQ(gui::ComboItemText(combo, 2), u"{{File}}");
  EXPECT_FALSE(gui::GadgetLocalized(raw));
}

TEST_F(Gui, MenuItemsSendTheirIdsAndHeadsSeparatorsAndDisabledItemsSendNothing) {
  Gadget* window = MainWindow();
  Gadget* bar = gui::WindowMenu(window);
  Gadget* file = gui::CreateMenu(u"File", 0, bar);
  Gadget* open = gui::CreateMenu(u"Open & go", 10, file);
  // An empty text makes a separator, and a parent that has children of its own becomes a submenu
  // head.
  Gadget* separator = gui::CreateMenu(u"", 0, file);
  Gadget* exit = gui::CreateMenu(u"Exit", 15, file);
  Gadget* head = gui::CreateMenu(u"Intervals", 21, file);
  Gadget* listen = gui::CreateMenu(u"Listening", 21, head);
  gui::CreateMenu(u"Dictation", 22, head);

  EXPECT_EQ(gui::GadgetText(open), u"Open & go");
  EXPECT_TRUE(gui::MenuIsSeparator(separator));
  EXPECT_TRUE(gui::MenuIsSubmenu(head));
  // Counts open, the separator, exit and the head; the head's own items are not included.
  EXPECT_EQ(gui::MenuChildren(file).size(), 4u);

  gui::ChooseMenu(exit);
  Event e = PollEvent();
  EXPECT_EQ(e.kind, EventKind::MenuAction);
  EXPECT_EQ(e.data, 15);
  EXPECT_EQ(e.source, exit);

  gui::ChooseMenu(listen);
  e = PollEvent();
  EXPECT_EQ(e.data, 21);
  EXPECT_EQ(e.source, listen);

  gui::ChooseMenu(head);
  gui::ChooseMenu(separator);
  gui::DisableGadget(open);
  EXPECT_TRUE(gui::GadgetDisabled(open));
  gui::ChooseMenu(open);
  gui::EnableGadget(open);
  gui::DisableGadget(window);
  gui::ChooseMenu(open);
  EXPECT_EQ(PollEvent().kind, EventKind::None);

  gui::EnableGadget(window);
  gui::ChooseMenu(open);
  EXPECT_EQ(PollEvent().data, 10);
}

TEST_F(Gui, WindowSizeIsTheClientAreaAndTheCloseBoxOnlyAsks) {
  Gadget* window = MainWindow(990, 700);
  gui::CreateMenu(u"File", 0, gui::WindowMenu(window));
  // Still 990x700 after a menu was added, so the size excludes the menu and status bars.
  EXPECT_EQ(gui::GadgetWidth(window), 990);
  EXPECT_EQ(gui::GadgetHeight(window), 700);

  gui::SetGadgetShape(window, 120, 130, 1000, 720);
  // The window manager applies the new shape asynchronously, hence the wait before checking.
  SettleUntil([&] { return gui::GadgetWidth(window) == 1000 && gui::GadgetHeight(window) == 720; });
  EXPECT_EQ(gui::GadgetWidth(window), 1000);
  EXPECT_EQ(gui::GadgetHeight(window), 720);
  EXPECT_EQ(gui::GadgetX(window), 120);
  EXPECT_EQ(gui::GadgetY(window), 130);

  ClearEvents();
  // Pressing the close box only queues WindowClose; the window stays shown until the program
  // decides.
  gui::CloseWindowBox(window);
  Event e = Next(EventKind::WindowClose);
  EXPECT_EQ(e.source, window);
  EXPECT_FALSE(gui::GadgetHidden(window));
}

TEST_F(Gui, ToolWindowsStartHiddenCentredAndTakeTheFocusWhileShown) {
  Gadget* main = MainWindow(800, 600);
  EXPECT_EQ(gui::ActiveGadget(), main);

  Gadget* tool = gui::CreateWindow(u"Tool", 0, 0, 300, 200, main,
                                   gui::kTitleBar | gui::kToolWindow | gui::kHidden | gui::kCenter);
  Gadget* ok = gui::CreateButton(u"OK", 10, 10, 80, 30, tool);
  EXPECT_TRUE(gui::GadgetHidden(tool));
  EXPECT_EQ(gui::GadgetParent(ok), tool);

  gui::ShowGadget(tool);
  // Focus may land on the tool window or its first control, so either one counts as activation.
  SettleUntil([&] { return gui::ActiveGadget() == tool || gui::ActiveGadget() == ok; });
  Gadget* active = gui::ActiveGadget();
  EXPECT_TRUE(active == tool || active == ok);
  int main_centre = gui::GadgetX(main) + gui::GadgetWidth(main) / 2;
  int tool_centre = gui::GadgetX(tool) + gui::GadgetWidth(tool) / 2;
  // kCenter centres the tool over its parent; 2 px allows for rounding and decorations.
  EXPECT_NEAR(tool_centre, main_centre, 2);

  gui::HideGadget(tool);
  SettleUntil([&] { return gui::ActiveGadget() == main; });
  EXPECT_EQ(gui::ActiveGadget(), main);

  gui::HideGadget(main);
  SettleUntil([&] { return gui::ActiveGadget() == nullptr; });
  EXPECT_EQ(gui::ActiveGadget(), nullptr);
  // The tool is not in made_, so the test frees it here.
  gui::FreeGadget(tool);
}

TEST_F(Gui, CanvasMouseAndPaintRequestsArriveInTheQueue) {
  Gadget* window = MainWindow(400, 300);
  Gadget* canvas = gui::CreateCanvas(0, 0, 400, 300, window);
  EXPECT_NE(gui::CanvasGraphics(canvas), nullptr);
  Settle();
  ClearEvents();

  struct Case {
    gui::MouseAction action;
    int button;
    EventKind kind;
  };
  const Case cases[] = {{gui::MouseAction::Press, 1, EventKind::MouseDown},
                        {gui::MouseAction::Press, 2, EventKind::MouseDown},
                        {gui::MouseAction::Press, 3, EventKind::MouseDown},
                        {gui::MouseAction::Release, 2, EventKind::MouseUp},
                        {gui::MouseAction::Move, 0, EventKind::MouseMove}};
  for (const Case& c : cases) {
    // Each simulated action must queue its event right away, so PollEvent needs no wait.
    gui::UserMouse(canvas, c.action, c.button, 31, 47);
    Event e = PollEvent();
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.source, canvas);
    EXPECT_EQ(e.data, c.button);
    EXPECT_EQ(e.x, 31);
    EXPECT_EQ(e.y, 47);
  }

  // Several requests before the toolkit delivers them make one paint event.
  gui::RedrawGadget(canvas);
  gui::RedrawGadget(canvas);
  FlushToolkitEvents();
  EXPECT_EQ(PollEvent().kind, EventKind::GadgetPaint);
  // Two redraw requests before delivery collapse into one paint event.
  EXPECT_EQ(PollEvent().kind, EventKind::None);
}

TEST_F(Gui, CanvasTiedToAllEdgesFollowsTheWindow) {
  Gadget* window = MainWindow(400, 300);
  Gadget* canvas = gui::CreateCanvas(0, 0, 400, 300, window);
  // Tied to all four edges, the canvas grows with the client area: 700x500 after the resize.
  gui::SetGadgetLayout(canvas, true, true, true, true);
  gui::UserResizeWindow(window, 700, 500);
  SettleUntil([&] { return gui::GadgetWidth(canvas) == 700 && gui::GadgetHeight(canvas) == 500; });
  EXPECT_EQ(gui::GadgetWidth(canvas), 700);
  EXPECT_EQ(gui::GadgetHeight(canvas), 500);
  // The simulated resize also reaches the program as a WindowResize from the window.
  EXPECT_EQ(Next(EventKind::WindowResize).source, window);
}

// How the main window starts: hidden, its canvas anchored to every edge, the menus put in, then shown.
// The canvas keeps the asked size throughout, so its first frame is drawn at the size it keeps.
TEST_F(Gui, CanvasOfAHiddenWindowKeepsItsSizeThroughMenusAndShow) {
  Gadget* window =
      gui::CreateWindow(u"Kelvo", 100, 100, 990, 700, nullptr,
                        gui::kTitleBar | gui::kResizable | gui::kMenuBar | gui::kStatusBar | gui::kHidden);
  made_.push_back(window);
  Gadget* canvas = gui::CreateCanvas(0, 0, 990, 700, window);
  gui::SetGadgetLayout(canvas, true, true, true, true);
  gui::CreateMenu(u"Options", 0, gui::WindowMenu(window));
  gui::ShowGadget(window);
  // A longer settle gives menus and mapping time to trigger any relayout that would change the
  // canvas size.
  Settle(300);
  EXPECT_EQ(gui::GadgetWidth(canvas), 990);
  EXPECT_EQ(gui::GadgetHeight(canvas), 700);
  EXPECT_EQ(gui::GadgetWidth(window), 990);
  EXPECT_EQ(gui::GadgetHeight(window), 700);
}

TEST_F(Gui, TimerTicksWakeTheWaitingLoopInOrderAfterEarlierEvents) {
  // A 20 ms interval. The event posted next is queued before any tick can arrive, so it must come
  // out first.
  Gadget* timer = gui::CreateTimer(20.0);
  made_.push_back(timer);
  PostEvent({EventKind::MenuAction, nullptr, 7});
  EXPECT_EQ(WaitEvent().data, 7);
  // Three ticks in a row show the timer keeps firing and wakes the blocking WaitEvent each time.
  for (int i = 0; i < 3; ++i) {
    Event e = WaitEvent();
    EXPECT_EQ(e.kind, EventKind::Timer);
    EXPECT_EQ(e.source, timer);
  }
}

// The program sets its controls from its settings and must not hear itself doing it: only what the
// user does becomes an event.
TEST_F(Gui, ControlFamiliesSendOnlyWhatTheUserDoesWithTheNewDatum) {
  Gadget* window = MainWindow();
  Gadget* holder = gui::CreatePanel(u"{{Title}}", 10, 10, 300, 200, window, gui::PanelStyle::GroupBox);
  Gadget* combo = gui::CreateComboBox(10, 10, 250, 32, window);
  for (const char16_t* item : {u"A", u"B", u"{{File}}"}) gui::AddComboItem(combo, item);
  Gadget* stepper = gui::CreateStepper(10, 50, 32, 26, window);
  gui::SetStepperRange(stepper, 1, 16);
  Gadget* check = gui::CreateCheckBox(u"{{OK}}", 10, 80, 150, 24, window);
  Gadget* one = gui::CreateRadioButton(u"One", 10, 5, 100, 25, holder);
  Gadget* two = gui::CreateRadioButton(u"Two", 10, 30, 100, 25, holder);
  Settle();
  ClearEvents();

  struct Case {
    const char* what;
    std::function<void()> program, user;
    Gadget* source;
    int datum;
  };
  // Each case pairs a program-side set, which must stay silent, with a user action, whose datum is
  // the new state. Combo: chosen index 2. Stepper: 5 stepped up to 6. Check box: set on, then
  // clicked off, giving 0. Radio: two turned on, giving 1.
  const Case cases[] = {
      {"combo box", [&] { gui::SetComboIndex(combo, 1); }, [&] { gui::UserChooseComboItem(combo, 2); }, combo,
       2},
      {"stepper", [&] { gui::SetStepperValue(stepper, 5); }, [&] { gui::UserStep(stepper, true); }, stepper,
       6},
      {"check box", [&] { gui::SetCheckBoxState(check, true); }, [&] { gui::UserClickCheckBox(check); },
       check, 0},
      {"radio button", [&] { gui::SetRadioState(one, true); }, [&] { gui::UserClickRadio(two); }, two, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.program();
    // A short settle gives any stray event from the program-side set the chance to arrive before
    // the count check.
    Settle(50);
    EXPECT_EQ(PendingEvents(), 0);
    c.user();
    const Event e = Next(EventKind::ControlAction);
    EXPECT_EQ(e.source, c.source);
    EXPECT_EQ(e.data, c.datum);
  }
  // Items are shown as given; a group box's title is localised like any creation text.
  EXPECT_EQ(gui::ComboItemText(combo, 2), u"{{File}}");
  EXPECT_EQ(gui::GadgetText(holder), u"Titel");
  EXPECT_EQ(gui::GadgetText(check), u"Gut");
  EXPECT_FALSE(gui::RadioState(one));
  // Turning off the selected radio leaves the group with none selected; nothing turns another one
  // on.
  gui::SetRadioState(two, false);
  EXPECT_FALSE(gui::RadioState(one) || gui::RadioState(two));
  // A stepper at the end of its range and a disabled control send nothing.
  gui::SetStepperValue(stepper, 16);
  // The stepper is already at its maximum of 16, so stepping up neither changes the value nor
  // sends an event.
  gui::UserStep(stepper, true);
  gui::DisableGadget(combo);
  // A disabled combo ignores the simulated choice and keeps index 2.
  gui::UserChooseComboItem(combo, 0);
  Settle(50);
  EXPECT_EQ(PendingEvents(), 0);
  EXPECT_EQ(gui::StepperValue(stepper), 16);
  EXPECT_EQ(gui::ComboIndex(combo), 2);
}

TEST_F(Gui, ADisabledWindowLeavesItsToolWindowUsableAndFreeingDropsWaitingEvents) {
  Gadget* window = MainWindow();
  Gadget* tool =
      gui::CreateWindow(u"Tool", 0, 0, 200, 100, window, gui::kTitleBar | gui::kToolWindow | gui::kCenter);
  Gadget* button = gui::CreateButton(u"Go", 10, 10, 80, 30, tool);
  gui::DisableGadget(window);
  Settle();
  ClearEvents();
  EXPECT_TRUE(gui::GadgetDisabled(window));
  EXPECT_FALSE(gui::GadgetDisabled(tool));
  gui::PressButton(button);
  EXPECT_EQ(Next(EventKind::ControlAction).source, button);

  // This press is still waiting when the tool is freed; freeing its window must drop it from the
  // queue.
  gui::PressButton(button);
  gui::FreeGadget(tool);
  EXPECT_EQ(Next(EventKind::ControlAction, 200).kind, EventKind::None);
  // Re-enables the window before TearDown.
  gui::EnableGadget(window);
}

TEST_F(Gui, PlatformQuitCommandBecomesAnEvent) {
  MainWindow();
  ClearEvents();
  gui::RequestApplicationQuit();
  EXPECT_EQ(PollEvent().kind, EventKind::AppQuit);
  // A quit request only becomes an event; the application itself stays started.
  EXPECT_TRUE(gui::ApplicationStarted());
}

// Every event of a kind that has arrived by now.
std::vector<Event> All(EventKind kind) {
  // Flushes the toolkit first, then drains the whole queue. Events of other kinds are thrown away,
  // so each call starts the next check from an empty queue.
  std::vector<Event> found;
  FlushToolkitEvents();
  for (Event e = PollEvent(); e.kind != EventKind::None; e = PollEvent())
    if (e.kind == kind) found.push_back(e);
  return found;
}

TEST_F(Gui, ListBoxReportsEachUserPickOnceAndNothingTheProgramDoes) {
  Gadget* window = MainWindow(400, 300);
  Gadget* panel = gui::CreatePanel(u"", 5, 5, 300, 250, window, gui::PanelStyle::Bordered);
  Gadget* list = gui::CreateListBox(8, 55, 280, 180, panel);
  EXPECT_EQ(gui::GadgetParent(list), panel);
  // Each item's data is a separate string, "10" to "14", which is read back through ListItemData.
  for (int i = 0; i < 5; ++i) gui::AddListItem(list, u"\u2022 Lesson " + IntToText(i), IntToText(10 + i));
  gui::SelectListItem(list, 2);
  Settle();
  EXPECT_TRUE(All(EventKind::ListSelect).empty()) << "filling and selecting";
  EXPECT_EQ(gui::SelectedListItem(list), 2);
  EXPECT_EQ(gui::ListItemText(list, 4), u"\u2022 Lesson 4");
  EXPECT_EQ(gui::ListItemData(list, 4), u"14");
  // Indexes past either end give empty data instead of failing.
  EXPECT_EQ(gui::ListItemData(list, 5), u"");
  EXPECT_EQ(gui::ListItemData(list, -1), u"");

  const struct {
    const char* what;
    int click;
  } cases[] = {{"another item", 3}, {"the item already selected", 3}, {"the first item", 0}};
  for (const auto& c : cases) {
    gui::UserClickListItem(list, c.click);
    std::vector<Event> picks = All(EventKind::ListSelect);
    ASSERT_EQ(picks.size(), 1u) << c.what;
    EXPECT_EQ(picks[0].source, list) << c.what;
    EXPECT_EQ(picks[0].data, c.click) << c.what;
    EXPECT_EQ(gui::SelectedListItem(list), c.click) << c.what;
  }

  // Rebuilding the list while an item is selected: clearing and refilling report nothing.
  gui::ClearListBox(list);
  EXPECT_EQ(gui::ListItemCount(list), 0);
  for (int i = 0; i < 3; ++i) gui::AddListItem(list, u"again", IntToText(i));
  gui::SelectListItem(list, 1);
  EXPECT_TRUE(All(EventKind::ListSelect).empty()) << "rebuilding";
}

}  // namespace
