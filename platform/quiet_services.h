#pragma once
// alsa-lib, libjack and OpenAL Soft print their own connection failures on a machine without a sound
// card or MIDI service; the program says once, in one line, what such a failure means for the user.
void SilenceServiceLibraries();
