// The web engine behind the HTML views, loaded on demand (see platform/web_engine.h).
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/web_engine.h"

namespace {

// The program's own pages: the files it asked a view to show, in this run. A link may lead to them
// and nowhere else; its pictures, style sheets and fonts come from their folders. Everything else a page
// names (another local file, a frame, a remote address) is refused: a lesson description is HTML from a file
// that may have come from anyone.
QSet<QUrl>& OwnPages() {
  static QSet<QUrl> pages;
  return pages;
}
QSet<QString>& OwnFolders() {
  static QSet<QString> folders;
  return folders;
}

QUrl WithoutFragment(const QUrl& url) {
  return url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
}

bool InOwnFolder(const QUrl& url) {
  if (!url.isLocalFile()) return false;
  const QString folder = QFileInfo(QDir::cleanPath(url.toLocalFile())).absolutePath();
  return OwnFolders().contains(folder);
}

// Runs on the toolkit's thread, as every request of a page passes through.
class LocalOnly : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    switch (info.resourceType()) {
      case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        info.block(!OwnPages().contains(WithoutFragment(url)));
        break;
      case QWebEngineUrlRequestInfo::ResourceTypeImage:
      case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
      case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        info.block(url.scheme() != QLatin1String("data") && !InOwnFolder(url));
        break;
      default:
        info.block(true);
        break;
    }
  }
};

class LocalPage : public QWebEnginePage {
 public:
  LocalPage(QWebEngineProfile* profile, QObject* parent, std::function<void(bool)> asked)
      : QWebEnginePage(profile, parent), asked_(std::move(asked)) {}

 protected:
  // The program's own loads come as typed addresses; a link or Back is the student's doing. What a
  // page starts by itself (a refresh, a redirect) is refused even to its own address: a page that
  // refreshes itself at once would be loaded again and again, several times a second, for as long as
  // the program runs.
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override {
    const bool asked_for =
        type == NavigationTypeTyped || type == NavigationTypeLinkClicked || type == NavigationTypeBackForward;
    const bool go = asked_for && is_main_frame && OwnPages().contains(WithoutFragment(url));
    if (asked_) asked_(go);
    return go;
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {
  }

 private:
  std::function<void(bool)> asked_;
};

QLoggingCategory::CategoryFilter g_previous_filter = nullptr;

// The engine's start-up report (a many-line dump of its GL context) says nothing to a student.
void QuietEngineCategories(QLoggingCategory* category) {
  if (g_previous_filter) g_previous_filter(category);
  if (std::strncmp(category->categoryName(), "qt.webengine", 12) == 0) {
    category->setEnabled(QtDebugMsg, false);
    category->setEnabled(QtInfoMsg, false);
  }
}

QtMessageHandler g_previous_handler = nullptr;

// As root the engine runs without its sandbox (it cannot have one there) and says so on every start.
void QuietSandboxNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtInfoMsg && message == QLatin1String("Sandboxing disabled by user.")) return;
  if (g_previous_handler) g_previous_handler(type, context, message);
}

QWebEngineProfile* Profile() {
  static QWebEngineProfile* profile = [] {
    // Read when the engine starts: Chromium's own log lines (a GPU that a virtual display lacks) stay
    // off standard error, and static pages need no GPU process.
    if (!std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
      ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --log-level=3", 1);
    g_previous_filter = QLoggingCategory::installFilter(QuietEngineCategories);
    g_previous_handler = qInstallMessageHandler(QuietSandboxNotice);
    QWebEngineProfile* p = QWebEngineProfile::defaultProfile();
    // A profile with a storage name would keep caches and cookies in the user folder.
    if (!p->isOffTheRecord()) p = new QWebEngineProfile(qApp);
    p->setUrlRequestInterceptor(new LocalOnly(p));
    return p;
  }();
  return profile;
}

QWidget* CreateView(QWidget* pane, std::function<void(bool)> finished, std::function<void(bool)> asked) {
  auto* view = new QWebEngineView(pane);
  auto* page = new LocalPage(Profile(), view, std::move(asked));
  QWebEngineSettings* s = page->settings();
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  view->setPage(page);
  view->setGeometry(pane->rect());
  QObject::connect(view, &QWebEngineView::loadFinished, view, [finished](bool ok) { finished(ok); });
  // A page whose window is hidden runs nothing (no timer, no refresh due) until it shows again.
  QObject::connect(page, &QWebEnginePage::visibleChanged, page, [page](bool visible) {
    page->setLifecycleState(visible ? QWebEnginePage::LifecycleState::Active
                                    : QWebEnginePage::LifecycleState::Frozen);
  });
  view->show();
  return view;
}

void Load(QWidget* view, const QString& url) {
  const QUrl page(url);
  OwnPages().insert(WithoutFragment(page));
  if (page.isLocalFile()) OwnFolders().insert(QFileInfo(QDir::cleanPath(page.toLocalFile())).absolutePath());
  static_cast<QWebEngineView*>(view)->load(page);
}

void Follow(QWidget* view, const QString& url) {
  static_cast<QWebEngineView*>(view)->load(QUrl(url));
}

QString Address(QWidget* view) {
  return static_cast<QWebEngineView*>(view)->url().toString();
}

void PlainText(QWidget* view, std::function<void(const QString&)> done) {
  static_cast<QWebEngineView*>(view)->page()->toPlainText([done](const QString& text) { done(text); });
}

const WebEngineModule kModule{CreateView, Load, Follow, Address, PlainText};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WebEngineModule* kelvo_web_engine_module() {
  return &kModule;
}
