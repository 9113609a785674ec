#include "platform/event.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <deque>
#include <vector>

namespace {

std::deque<Event> g_queue;
bool g_woken = false;
std::vector<std::function<void()>> g_when_taken;

void RunWhenTaken() {
  if (g_when_taken.empty()) return;
  std::vector<std::function<void()>> due;
  due.swap(g_when_taken);
  for (auto& then : due) then();
}

}  // namespace

void PostEvent(const Event& event) {
  g_queue.push_back(event);
  g_woken = true;
}

Event PollEvent() {
  if (g_queue.empty()) {
    RunWhenTaken();
    return {};
  }
  Event e = g_queue.front();
  g_queue.pop_front();
  return e;
}

namespace {

// Sleeps in the toolkit until a handler posts or the timeout passes. Every handler runs inside one
// dispatch round of the toolkit, on this thread, so a post is seen as soon as its round returns; no
// wake-up of the dispatcher is needed (quitting a nested loop would cost three system calls per tick:
// the wake-up's write, a poll that finds it and the read that clears it). Deferred deletions are
// taken after each round, including those asked for outside any handler, as an event loop would.
// False when the toolkit is gone or closing down.
bool SleepInToolkit(int timeout_ms) {
  if (!QCoreApplication::instance() || QCoreApplication::closingDown()) return false;
  g_woken = false;
  bool timed_out = false;
  QTimer timeout;
  if (timeout_ms >= 0) {
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [&timed_out] { timed_out = true; });
    timeout.start(timeout_ms);
  }
  while (!g_woken && !timed_out) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (QCoreApplication::closingDown()) return false;
  }
  return true;
}

}  // namespace

Event WaitEventFor(int timeout_ms) {
  if (g_queue.empty()) RunWhenTaken();
  if (g_queue.empty()) SleepInToolkit(timeout_ms);
  return PollEvent();
}

Event WaitEvent() {
  if (g_queue.empty()) RunWhenTaken();
  while (g_queue.empty())
    if (!SleepInToolkit(-1)) return {};
  return PollEvent();
}

void FlushToolkitEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int PendingEvents() {
  return static_cast<int>(g_queue.size());
}

void ClearEvents() {
  g_queue.clear();
}

void WhenEventsTaken(std::function<void()> then) {
  g_when_taken.push_back(std::move(then));
}

void DropEventsFrom(const gui::Gadget* source) {
  std::erase_if(g_queue, [source](const Event& e) { return e.source == source; });
}
