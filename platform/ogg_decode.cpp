#include "platform/ogg_decode.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

struct MemoryReader {
  const char* data;
  std::size_t size;
  std::size_t pos;
};

size_t ReadMemory(void* ptr, size_t size, size_t count, void* source) {
  auto* reader = static_cast<MemoryReader*>(source);
  if (size == 0 || count == 0) return 0;
  const std::size_t left = reader->size - reader->pos;
  const std::size_t items = std::min(count, left / size);
  std::memcpy(ptr, reader->data + reader->pos, items * size);
  reader->pos += items * size;
  return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(source);
  ogg_int64_t base = 0;
  switch (whence) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = static_cast<ogg_int64_t>(reader->pos);
      break;
    case SEEK_END:
      base = static_cast<ogg_int64_t>(reader->size);
      break;
    default:
      return -1;
  }
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(reader->size)) return -1;
  reader->pos = static_cast<std::size_t>(target);
  return 0;
}

long TellMemory(void* source) {
  return static_cast<long>(static_cast<MemoryReader*>(source)->pos);
}

// True when the bytes are nothing but whole Ogg pages with good checksums. vorbisfile steps over a
// damaged page, or a stream cut off inside one, and decodes the rest as if nothing had happened.
bool AllPagesIntact(std::string_view bytes) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  bool intact = false;
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  if (buffer != nullptr) {
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_page page;
    std::size_t consumed = 0;
    for (;;) {
      const long step = ogg_sync_pageseek(&sync, &page);
      if (step <= 0) {
        // 0: what is left is no whole page; negative: bytes skipped before the next page.
        intact = step == 0 && consumed == bytes.size();
        break;
      }
      consumed += static_cast<std::size_t>(step);
    }
  }
  ogg_sync_clear(&sync);
  return intact;
}

}  // namespace

bool DecodeOggVorbis(std::string_view bytes, DecodedSound& out) {
  out = DecodedSound{};
  if (bytes.empty() || !AllPagesIntact(bytes)) return false;
  MemoryReader reader{bytes.data(), bytes.size(), 0};
  // No close callback: the bytes belong to the caller.
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  OggVorbis_File file;
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return false;

  bool ok = true;
  const vorbis_info* info = ov_info(&file, -1);
  if (info == nullptr || info->channels < 1 || info->rate < 1) ok = false;
  DecodedSound sound;
  // The length that the stream's last page promises; frames missing from it belong to a page that
  // was taken out whole.
  const ogg_int64_t promised = ok ? ov_pcm_total(&file, -1) : -1;
  if (ok) {
    sound.channels = info->channels;
    sound.sample_rate = static_cast<int>(info->rate);
    // The promise is only a hint for the allocation: a forged one must not reserve gigabytes.
    if (promised > 0) {
      sound.samples.reserve(static_cast<std::size_t>(std::min<ogg_int64_t>(promised, 1 << 22)) *
                            sound.channels);
    }
  }
  char buffer[8192];
  while (ok) {
    int section = 0;
    const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
    if (got == 0) break;
    if (got < 0) {
      ok = false;  // a hole or a bad link: the stream is damaged
      break;
    }
    // A chained stream may switch format between links; one sample has one format.
    const vorbis_info* now = ov_info(&file, section);
    if (now == nullptr || now->channels != sound.channels || now->rate != sound.sample_rate) {
      ok = false;
      break;
    }
    const std::size_t values = static_cast<std::size_t>(got) / sizeof(int16_t);
    const std::size_t old = sound.samples.size();
    sound.samples.resize(old + values);
    std::memcpy(sound.samples.data() + old, buffer, values * sizeof(int16_t));
  }
  ov_clear(&file);
  if (!ok || sound.samples.empty()) return false;
  if (promised > 0 && static_cast<ogg_int64_t>(sound.FrameCount()) != promised) return false;
  out = std::move(sound);
  return true;
}
