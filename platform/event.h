#pragma once
// The program's one event queue. Everything the program reacts to (input, menu choices, window
// requests, timer ticks, repaint requests) arrives here and is taken out, one event at a time, by the
// event loop. Free of Qt types.
#include <functional>

namespace gui {
class Gadget;
}

enum class EventKind {
  None,  // the toolkit can deliver no further events: the loop ends
  MouseDown,
  MouseUp,
  MouseMove,
  MouseWheel,
  MouseEnter,
  MouseLeave,
  KeyDown,
  KeyUp,
  KeyChar,
  AppQuit,
  Timer,
  ControlAction,  // a button pressed, an item chosen, a slider moved, a text edited
  GadgetPaint,    // a canvas asks to be drawn
  ListSelect,     // the selection of a list changed
  WindowResize,
  WindowMove,
  WindowClose,  // the close box of a window
  WindowActivate,
  MenuAction,  // data: the item's menu id
};

struct Event {
  EventKind kind = EventKind::None;
  gui::Gadget* source = nullptr;
  int data = 0;  // mouse events: 1 left, 2 right, 3 middle; menu actions: the menu id
  int x = 0;     // mouse events: canvas pixels
  int y = 0;
};

// Appends an event. The toolkit's handlers post through here, and so do tests that inject input.
void PostEvent(const Event& event);
// Blocks in the toolkit's event loop until the queue holds an event, then takes it. Returns an event
// of kind None only when the toolkit has stopped and no event can come any more.
Event WaitEvent();
// As WaitEvent, but gives up after timeout_ms and returns kind None.
Event WaitEventFor(int timeout_ms);
// Takes the next event without waiting; kind None when the queue is empty.
Event PollEvent();
// Lets the toolkit deliver what it has pending (posted Qt events, window-system input) without
// waiting, then returns.
void FlushToolkitEvents();
int PendingEvents();
void ClearEvents();
// Removes every waiting event whose source is the gadget (it is being freed: nothing may reach it).
void DropEventsFrom(const gui::Gadget* source);
// Runs `then` once, as soon as the program has taken every event waiting in the queue (it polls an
// empty queue or is about to wait for the next event), so it sees what the program made of them.
void WhenEventsTaken(std::function<void()> then);
