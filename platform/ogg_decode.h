#pragma once
// Ogg Vorbis decoding of a file held in memory, for the instrument samples.
#include <cstdint>
#include <string_view>
#include <vector>

struct DecodedSound {
  std::vector<int16_t> samples;  // interleaved, channels values per frame
  int channels = 0;
  int sample_rate = 0;

  std::size_t FrameCount() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Decodes the whole stream. False for anything that is not a whole, clean Ogg Vorbis stream
// (a damaged or missing page, a stream cut short, a chained stream whose channel count or rate
// changes, no audio at all); out is then left empty.
bool DecodeOggVorbis(std::string_view bytes, DecodedSound& out);
