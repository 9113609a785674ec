#include "platform/quiet_services.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdlib>
#include <mutex>

namespace {
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietJack(const char*) {}
}  // namespace

void SilenceServiceLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    snd_lib_error_set_handler(&QuietAlsa);
    jack_set_error_function(&QuietJack);
    jack_set_info_function(&QuietJack);
    // OpenAL Soft reads its log level once, on its first call; a level the user set stays.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
  });
}
