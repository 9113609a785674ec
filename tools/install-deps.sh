#!/bin/sh
# Installs every Debian 12 package that building, running and testing Kelvo needs.
# With --data-tools it also installs what regenerating the samples, fonts and pictures needs.
# With --bench-peers it also installs the two ear-training programs bench/peers.sh compares kelvo with
# (GNU Solfege, KDE Minuet) and the tools it runs them with; CI never needs them. Debian 12's minuet
# does not depend on the QML modules its window is made of: without them it starts with no window.
# librtmidi-dev must come in the same command as jackd2 and libjack-jackd2-dev: installed on its own it
# pulls JACK 1 and removes jackd2's library.
set -e
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
packages="cmake g++ pkg-config make
  qt6-base-dev libqt6opengl6-dev qt6-webengine-dev libgl-dev libx11-dev
  libopenal-dev libvorbis-dev libogg-dev libpng-dev libfreetype-dev libminizip-dev zlib1g-dev
  librtmidi-dev libjack-jackd2-dev jackd2 libasound2-dev
  xvfb xauth
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev"
if [ "$1" = "--data-tools" ]; then
  packages="$packages
  fluidsynth fluid-soundfont-gm sox vorbis-tools python3-numpy python3-scipy python3-pil python3-fonttools
  librsvg2-bin fonts-liberation2 fonts-roboto-unhinted fonts-dseg fonts-oflb-euterpe fonts-comfortaa
  fonts-dejavu-core fonts-dejavu-extra"
fi
if [ "$1" = "--bench-peers" ]; then
  packages="$packages
  solfege minuet timidity strace dbus
  qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-layouts qml-module-qtquick-controls2"
fi
# A freshly booted machine often runs its own apt or dpkg for a while: wait for its lock (up to ten
# minutes) instead of failing at once.
lock_wait="-o DPkg::Lock::Timeout=600"
# shellcheck disable=SC2086
$SUDO apt-get $lock_wait update
# shellcheck disable=SC2086
$SUDO apt-get $lock_wait install -y $packages
