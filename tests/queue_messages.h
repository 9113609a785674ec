#pragma once
// The sound queue's client for tests: each queue message runs the function the test gives it; a
// message whose function is empty does nothing. One client serves the whole test process.
#include <functional>

#include "sound/sound.h"

class TestQueueClient final : public SoundQueueClient {
 public:
  std::function<void()> next_question;
  std::function<void()> enable_controls;

  void NextQuestion() override {
    if (next_question) next_question();
  }
  void EnableControls() override {
    if (enable_controls) enable_controls();
  }
};

inline TestQueueClient& QueueMessages() {
  static TestQueueClient client;
  return client;
}

// Installs the test client with no functions yet, in place of whatever client was installed.
inline TestQueueClient& InstallQueueMessages() {
  TestQueueClient& client = QueueMessages();
  client.next_question = {};
  client.enable_controls = {};
  SoundTyp::Client.Install(client);
  return client;
}
