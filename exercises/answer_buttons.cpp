#include "exercises/answer_buttons.h"

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "exercises/state.h"

// Until the canvas buttons stand, a button's solution and label come straight from the lists file,
// where the theme start takes them from.
namespace {

constexpr int kAntwortButtons = 17;

Text ListsValue(const char16_t* interval_section, const char16_t* chord_section, int id) {
  return IniClass::Lesen(DatenPfad + u"Listen.ini", SpielMode == 2 ? chord_section : interval_section,
                         IntToText(id - 1));
}

}  // namespace

bool AntwortButtonExists(int id) {
  return id >= 1 && id <= kAntwortButtons;
}

Text AntwortLoesung(int id) {
  return AntwortButtonExists(id) ? ListsValue(u"IntervallLoesung", u"AkkordLoesung", id) : Text();
}

Text AntwortText(int id) {
  return AntwortButtonExists(id) ? Localize(ListsValue(u"IntervallButton", u"AkkordButton", id)) : Text();
}

Text AntwortNameZuIntervall(int semitones) {
  const Text code = Right(u"00" + IntToText(semitones), 2);
  for (int id = 1; id <= kAntwortButtons; ++id) {
    if (id == 4 || id == 7 || id == 13 || id == 16) continue;
    if (Find(AntwortLoesung(id), code) >= 0) return AntwortText(id);
  }
  return {};
}
