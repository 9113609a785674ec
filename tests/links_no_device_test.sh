#!/bin/sh
# The exercise logic, the entered answer and the sound queue are plain C++: their unit tests must
# run on a machine part without a display, a sound card or a MIDI service. Fails on each given
# program that loads the toolkit, a graphics, image or font library, or a sound or MIDI library.
# Usage: links_no_device_test.sh <program>...
status=0
for program in "$@"; do
  found=$(ldd "$program" | grep -oE 'lib(Qt6[A-Za-z]*|GL[A-Za-z]*|EGL|OpenGL|png[0-9]*|freetype|openal|rtmidi|asound|jack|vorbis[a-z]*|ogg)\.so[.0-9]*' | sort -u)
  if [ -n "$found" ]; then
    echo "$(basename "$program") loads:" $found
    status=1
  fi
done
exit $status
