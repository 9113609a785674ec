#!/bin/sh
# Packages that only regenerating the data needs (samples, fonts, pictures); building does not.
set -e
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y \
  fluidsynth fluid-soundfont-gm sox vorbis-tools python3-numpy python3-scipy python3-pil python3-fonttools \
  librsvg2-bin fonts-liberation2 fonts-roboto-unhinted fonts-dseg fonts-oflb-euterpe fonts-comfortaa \
  fonts-dejavu-core
