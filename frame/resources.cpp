#include "frame/resources.h"
#include "views/pictures.h"

#include "core/paths.h"
#include "frame/print.h"
#include "sound/devices_system.h"

void DatenLaden() {
  // Every one of these is in the archive; the loads are not checked.
  Button = LoadImage(DatenPfad + u"ButtonM.png");
  ButtonHoch = LoadImage(DatenPfad + u"ButtonHoch.png");
  Smily[1] = LoadImage(DatenPfad + u"SmilyLacht.png");
  Smily[0] = LoadImage(DatenPfad + u"SmilyNeutralB.png");
  Smily[2] = LoadImage(DatenPfad + u"SmilyTraurig.png");
  Smily[3] = LoadImage(DatenPfad + u"SmilyHeilig.png");
  WahlKlavier = LoadImage(DatenPfad + u"WahlKlavier.png");
  WahlScala = LoadImage(DatenPfad + u"WahlScala.png");
  ZwanzigButton = LoadImage(DatenPfad + u"20Button.png");

  PrintLine(DatenPfad + u"arial.ttf");
  ArialNormal = LoadImageFont(DatenPfad + u"arial.ttf", 24, true);
  ArialAssi = LoadImageFont(DatenPfad + u"arial.ttf", 18, true);
  ArialFett = LoadImageFont(DatenPfad + u"ariblk.ttf", 19, true);
  Digital = LoadImageFont(DatenPfad + u"Digital Readout Upright.ttf", 70, false);

  // The name is taken exactly as stored ("Orgel " keeps its blank); an empty or unknown one loads the
  // piano. Without an audio device the samples stay empty and the notes silent.
  ReloadAudioSounds(AudioInstrumentSetting.Read());
}
