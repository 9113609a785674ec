#!/bin/sh
# Installs every Debian 12 package that building, running and testing Kelvo needs.
# librtmidi-dev must come in the same command as jackd2 and libjack-jackd2-dev: installed on its own it
# pulls JACK 1 and removes jackd2's library.
set -e
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y \
  cmake g++ pkg-config make \
  qt6-base-dev libqt6opengl6-dev qt6-webengine-dev libgl-dev \
  libopenal-dev libvorbis-dev libogg-dev libpng-dev libfreetype-dev libminizip-dev zlib1g-dev \
  librtmidi-dev libjack-jackd2-dev jackd2 \
  xvfb xauth \
  libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev
