#pragma once
// The sound queue's pending entries as plain values, for comparing what the exercises queued.
#include <cstdint>
#include <ostream>
#include <vector>

#include "sound/sound.h"

struct QueuedEntry {
  int32_t zeit, ton, volume, lang, message;
  bool operator==(const QueuedEntry&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const QueuedEntry& e) {
  return o << "{" << e.zeit << ", " << e.ton << ", vol " << e.volume << ", " << e.lang << " ms, msg "
           << e.message << "}";
}

inline std::vector<QueuedEntry> QueuedEntries() {
  std::vector<QueuedEntry> v;
  for (const SoundTyp& s : SoundTyp::SoundListe) v.push_back({s.Zeit, s.Ton, s.Volume, s.Lang, s.Message});
  return v;
}
