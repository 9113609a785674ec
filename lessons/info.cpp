#include "lessons/info.h"

#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "lessons/pages_common.h"
#include "platform/web_view.h"

bool InfoPageBytes(std::string& bytes) {
  std::string source;
  if (!Stream::ReadBytes(DatenPfad + u"Info.html", source)) return false;
  if (source.compare(0, 3, "\xEF\xBB\xBF") == 0) source.erase(0, 3);
  bytes.clear();
  std::size_t pos = 0;
  while (pos < source.size()) {
    // A line ends at LF or at a zero character; CR is dropped.
    std::size_t end = pos;
    while (end < source.size() && source[end] != '\n' && source[end] != '\0') ++end;
    std::string line;
    for (std::size_t i = pos; i < end; ++i)
      if (source[i] != '\r') line.push_back(source[i]);
    pos = end + 1;
    bytes += ToUtf8(Localize(FromUtf8(line)));
    bytes += "\r\n";
  }
  return true;
}

bool TranslateInfo() {
  std::string bytes;
  bool read = InfoPageBytes(bytes);
  return WriteUserPage(u"Info.html", read, bytes, "the info page");
}

void InfoFenster::FormLoad(gui::Gadget* main_window) {
  Owner = main_window;
  Window = CreatePageWindow(u"{{Informations}}", 640, 440, Owner, 500, Button[BUT_OK]);
  HtmlView = gui::CreateHtmlView(5, 5, 630, 390, Window);
  gui::SetGadgetLayout(HtmlView, true, true, true, true);
}

void InfoFenster::ShowAs(int was, const Text& name) {
  gui::ShowGadget(Window);
  gui::DisableGadget(Owner);
  WasIstZuSehen = was;
  TranslateInfo();
  // The user folder is looked up without regard to case: the page written as "Info.html" is the one
  // shown as "info.html", the manual installed as "Anleitung.html" the one named "anleitung".
  switch (was) {
    case 0:
      ShowUserPage(HtmlView, Stream::ResolvePath(AppPfad + u"info.html"));
      break;
    case 1:
      ShowUserPage(HtmlView, Stream::ResolvePath(AppPfad + name + u".html"));
      break;
    case 2:
      ShowUserPage(HtmlView, Stream::ResolvePath(AppPfad + name));
      break;
    default:
      break;
  }
}

void InfoFenster::Event(gui::Gadget* source) {
  if (!source || source != Button[BUT_OK]) return;
  gui::EnableGadget(Owner);
  gui::HideGadget(Window);
}
