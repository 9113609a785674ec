// HTML views on a real X display (run under xvfb-run): the engine starts with the first page, not
// with the view; a local page renders (read back from the screen); and the lock-down holds: no
// scripts, no remote addresses from a page, no navigation away from local files, no profile folder,
// and none of the engine's start-up chatter on standard error.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "patience.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/web_view.h"
#include "platform/x11_driver.h"
#include "test_home.h"

namespace {

using gui::Gadget;

// A TCP port on the loopback address that counts who knocks.
class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~Listener() { ::close(fd_); }
  std::string Address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Connections taken so far.
  int Knocks() {
    for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0;) {
      ::close(c);
      ++knocks_;
    }
    return knocks_;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  int knocks_ = 0;
};

class WebView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(x11::StartPrivateDisplay()) << "needs Xvfb";
    static TempFolder runtime;
    ::chmod(runtime.path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    home_ = new FreshHome;
    gui::StartApplication(u"Kelvo");
    window_ = gui::CreateWindow(u"Pages", 50, 50, 500, 400, nullptr, gui::kTitleBar);
    view_ = gui::CreateHtmlView(10, 10, 430, 300, window_);
  }

  // Lets the toolkit work until the condition holds; true when it holds.
  template <class Condition>
  static bool RunUntil(Condition done, int timeout_ms = kPatientWaitMs) {
    for (int waited = 0; waited < timeout_ms && !done(); waited += 20) WaitEventFor(20);
    return done();
  }
  static void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
  }

  // Loads a page written into the home folder and waits for its load-finished report.
  static bool Show(const std::string& name, const std::string& html) {
    home_->Write(name, html);
    int before = gui::HtmlViewLoads(view_);
    gui::HtmlViewLoadFile(view_, home_->path() + "/" + name);
    return RunUntil([before] { return gui::HtmlViewLoads(view_) > before; }) &&
           gui::HtmlViewLastLoadOk(view_);
  }

  static inline FreshHome* home_ = nullptr;
  static inline Gadget* window_ = nullptr;
  static inline Gadget* view_ = nullptr;
};

TEST_F(WebView, EngineStartsWithTheFirstPageQuietlyAndRendersIt) {
  EXPECT_FALSE(gui::WebEngineStarted()) << "a view alone must not start the engine";
  testing::internal::CaptureStderr();
  ASSERT_TRUE(Show("red.html",
                   "<html><meta charset=iso-8859-1><body style='margin:0'>"
                   "<div style='width:200px;height:100px;background:#ff0000'></div><p>Gr\xFC\xDF"
                   "e</p></body></html>"));
  RunFor(500);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(gui::WebEngineStarted());
  EXPECT_EQ(said.find("qt.webengine"), std::string::npos) << said;
  EXPECT_EQ(said.find("kTransientFailure"), std::string::npos) << said;
  EXPECT_EQ(said.find("Sandboxing"), std::string::npos) << said;

  EXPECT_EQ(gui::HtmlViewPlainText(view_), u"Gr\u00FC\u00DFe");
  int w = 0, h = 0;
  auto red_at = [&](int x, int y) {
    auto pixels = gui::GrabHtmlView(view_, w, h);
    return !pixels.empty() && pixels[static_cast<std::size_t>(y) * w + x] == 0xFF0000;
  };
  EXPECT_TRUE(RunUntil([&] { return red_at(100, 50); }));
  EXPECT_FALSE(red_at(300, 50));
}

TEST_F(WebView, PagesRunNoScriptsAndReachNoRemoteAddresses) {
  Listener net;
  ASSERT_TRUE(Show("locked.html", "<html><head><link rel=stylesheet href='" + net.Address("/s.css") +
                                      "'></head><body><p id=p>quiet</p><img src='" + net.Address("/x.png") +
                                      "'><iframe src='" + net.Address("/f.html") +
                                      "'></iframe>"
                                      "<script>document.getElementById('p').textContent='SCRIPT RAN'</script>"
                                      "</body></html>"));
  RunFor(700);
  EXPECT_EQ(net.Knocks(), 0);
  EXPECT_EQ(gui::HtmlViewPlainText(view_).find(u"SCRIPT RAN"), Text::npos);
}

// A page goes only where the program itself has shown a page: not to a remote address, not to
// another local file (a link, a meta refresh, a frame), and pictures only from its own folder.
TEST_F(WebView, NavigationStaysWithThePagesTheProgramShowed) {
  Listener net;
  ASSERT_TRUE(Show("start.html", "<html><body>start</body></html>"));
  const std::string start = gui::HtmlViewAddress(view_);
  gui::UserFollowLink(view_, net.Address("/away.html"));
  RunFor(700);
  EXPECT_EQ(net.Knocks(), 0);
  EXPECT_EQ(gui::HtmlViewAddress(view_), start);

  TempFolder elsewhere;
  elsewhere.Write("secret.html", "<html><body style='margin:0;background:#ff0000'>SECRET</body></html>");
  const std::string secret = "file://" + elsewhere.path() + "/secret.html";
  home_->Write("next.html", "<html><body>next</body></html>");
  for (const std::string& target : {secret, "file://" + home_->path() + "/next.html"}) {
    gui::UserFollowLink(view_, target);
    RunFor(700);
    EXPECT_EQ(gui::HtmlViewAddress(view_), start) << target;
  }

  // A page the program has shown may be linked to.
  ASSERT_TRUE(Show("next.html", "<html><body>next</body></html>"));
  ASSERT_TRUE(Show("start.html", "<html><body>start</body></html>"));
  int before = gui::HtmlViewLoads(view_);
  gui::UserFollowLink(view_, "file://" + home_->path() + "/next.html#part");
  ASSERT_TRUE(RunUntil([before] { return gui::HtmlViewLoads(view_) > before; }));
  EXPECT_EQ(gui::HtmlViewPlainText(view_), u"next");

  // A page that names another file in a meta refresh and a frame: neither shows.
  // The refused refresh may end the load as failed; what counts is what shows.
  home_->Write("hostile.html", "<html><head><meta http-equiv=refresh content='0; url=" + secret +
                                   "'></head><body style='margin:0'><p>own text</p><iframe src='" + secret +
                                   "' style='width:300px;height:150px;border:0'></iframe></body></html>");
  before = gui::HtmlViewLoads(view_);
  gui::HtmlViewLoadFile(view_, home_->path() + "/hostile.html");
  ASSERT_TRUE(RunUntil([before] { return gui::HtmlViewLoads(view_) > before; }));
  RunFor(1500);
  EXPECT_EQ(gui::HtmlViewAddress(view_), "file://" + home_->path() + "/hostile.html");
  const Text shown = gui::HtmlViewPlainText(view_);
  EXPECT_NE(shown.find(u"own text"), Text::npos) << ToUtf8(shown);
  EXPECT_EQ(shown.find(u"SECRET"), Text::npos);
  int w = 0, h = 0;
  const auto pixels = gui::GrabHtmlView(view_, w, h);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF0000u), 0) << "the frame showed the other file";
}

// A page that refreshes itself (a meta refresh to its own address, at once or later) is loaded once:
// only the program's own load goes through, however long the page shows.
TEST_F(WebView, APageThatRefreshesItselfIsLoadedOnce) {
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"at once", "0"},
      {"at once, naming itself", "0; url=self.html"},
      {"after a second", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    home_->Write("self.html", "<html><head><meta http-equiv=refresh content='" + c.content +
                                  "'></head><body>self</body></html>");
    const int loads = gui::HtmlViewLoads(view_), begun = gui::HtmlViewLoadsBegun(view_);
    gui::HtmlViewLoadFile(view_, home_->path() + "/self.html");
    ASSERT_TRUE(RunUntil([loads] { return gui::HtmlViewLoads(view_) > loads; }));
    RunFor(3000);
    EXPECT_EQ(gui::HtmlViewLoadsBegun(view_) - begun, 1);
    EXPECT_EQ(gui::HtmlViewPlainText(view_), u"self");
  }
}

// While its window is hidden a page runs nothing: a refresh that falls due then is not even tried.
TEST_F(WebView, AHiddenPageTriesNothing) {
  ASSERT_TRUE(Show("later.html",
                   "<html><head><meta http-equiv=refresh content='2'></head><body>later</body></html>"));
  gui::HideGadget(window_);
  const int asked = gui::HtmlViewNavigations(view_);
  RunFor(4000);
  EXPECT_EQ(gui::HtmlViewNavigations(view_), asked);
  gui::ShowGadget(window_);
  // Shown again, the page is as it was.
  EXPECT_EQ(gui::HtmlViewPlainText(view_), u"later");
}

TEST_F(WebView, NoProfileFolderIsWritten) {
  ASSERT_TRUE(Show("plain.html", "<html><body>plain</body></html>"));
  RunFor(300);
  std::vector<std::string> engine_folders;
  for (auto& e : std::filesystem::recursive_directory_iterator(home_->path()))
    if (e.is_directory() && e.path().filename().string().find("WebEngine") != std::string::npos)
      engine_folders.push_back(e.path());
  EXPECT_TRUE(engine_folders.empty()) << engine_folders.front();
}

}  // namespace
