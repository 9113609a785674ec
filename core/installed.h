#pragma once
// The one interface through which a lower layer calls up into the layer above it (the frame, the
// exercises), installed by the start-up before anything can call it. A call through a slot left empty
// is a fault of the start-up, not a quiet no-op: it ends the program with a line that names the slot,
// whatever the build type. The start-up checks every slot once it has installed them all, so a
// forgotten one shows at the first start rather than at the first use.
//
// GUI thread only.
#include <cstdio>
#include <cstdlib>

template <class Client>
class Installed {
 public:
  explicit constexpr Installed(const char* what) : what_(what) {}

  void Install(Client& client) { client_ = &client; }
  bool IsInstalled() const { return client_ != nullptr; }
  // Ends the program when nothing is installed.
  void Require() const {
    if (client_) return;
    std::fprintf(stderr, "Kelvo: %s was never installed; the start-up must install it\n", what_);
    std::abort();
  }
  Client& operator*() const {
    Require();
    return *client_;
  }
  Client* operator->() const { return &**this; }

 private:
  const char* what_;
  Client* client_ = nullptr;
};
