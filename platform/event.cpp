#include "platform/event.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <deque>

namespace {

std::deque<Event> g_queue;
QEventLoop* g_waiting = nullptr;
bool g_woken = false;

}  // namespace

void PostEvent(const Event& event) {
  g_queue.push_back(event);
  if (g_waiting) {
    g_woken = true;
    g_waiting->quit();
  }
}

Event PollEvent() {
  if (g_queue.empty()) return {};
  Event e = g_queue.front();
  g_queue.pop_front();
  return e;
}

namespace {

// Sleeps in a nested loop of the toolkit until a handler posts (PostEvent quits it) or the timeout
// passes. Running exec() rather than bare processEvents() lets deferred deletions happen as in any Qt
// program. False when the toolkit ended the loop by itself: it has stopped delivering events.
bool SleepInToolkit(int timeout_ms) {
  if (!QCoreApplication::instance() || QCoreApplication::closingDown()) return false;
  QEventLoop loop;
  g_waiting = &loop;
  g_woken = false;
  bool timed_out = false;
  QTimer timeout;
  if (timeout_ms >= 0) {
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
      timed_out = true;
      loop.quit();
    });
    timeout.start(timeout_ms);
  }
  loop.exec();
  g_waiting = nullptr;
  return g_woken || timed_out;
}

}  // namespace

Event WaitEventFor(int timeout_ms) {
  if (g_queue.empty()) SleepInToolkit(timeout_ms);
  return PollEvent();
}

Event WaitEvent() {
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

void DropEventsFrom(const gui::Gadget* source) {
  std::erase_if(g_queue, [source](const Event& e) { return e.source == source; });
}
