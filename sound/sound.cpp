#include "sound/sound.h"

#include <cmath>

#include "sound/clock.h"
#include "sound/output.h"

namespace {

constexpr int kFadeSteps = 21;
constexpr int kFadeStepMs = 20;

// The walk's position, so that ResetListe called from a queue message's handler cannot pull the
// list out from under it.
struct Walk {
  std::list<SoundTyp>::iterator* next = nullptr;
  const SoundTyp* current = nullptr;
};
Walk walk;

// The ending of a note that sounds on the MIDI port goes there too, whatever the output is by then.
void QueueEndingOnPort(const SoundTyp& note) {
  SoundTyp::AddSound(ClockAdd(note.Zeit, note.Lang), note.Ton, note.Kanal, 0, 0, 0, SoundChannel{}, 1.0f);
  SoundTyp::SoundListe.back().OnPort = true;
}

bool GoesToPort(const SoundTyp& e) {
  return AudioViaMidi == 1 || e.OnPort;
}

// Over MIDI one reading of the clock serves every message, and the port's sender keeps the order of
// messages due at the same moment. Endings are handed over first: a repeated note (a unison) ends
// the note before it on the very moment it starts, and its note-on must come after that note-off,
// not be cut by it, although its start stands earlier in the queue.
void HandAheadToPort() {
  const int32_t clock = MillisecondClock();
  for (const bool endings : {true, false}) {
    for (SoundTyp& e : SoundTyp::SoundListe) {
      if (e.Ton <= 0 || e.StartedAhead || !GoesToPort(e) || (e.Volume <= 0) != endings) continue;
      const int32_t ahead = ClockDifference(ClockAdd(SoundTyp::StartZeit, e.Zeit), clock);
      if (ahead > SoundTyp::kAheadMs) continue;
      e.StartedAhead = true;
      e.OnPort = true;
      e.PortMessage = SoundTyp::Devices->SendNoteAfter(e.Kanal, e.Ton + 12, e.Volume, ahead);
    }
  }
}

void StartAhead() {
  HandAheadToPort();
  for (SoundTyp& e : SoundTyp::SoundListe) {
    // A sample's volume steps stay on the tick.
    if (e.Ton <= 0 || e.Volume <= 0 || e.StartedAhead || GoesToPort(e)) continue;
    const int32_t due = ClockAdd(SoundTyp::StartZeit, e.Zeit);
    // Read afresh for each note, right before the device reads its own clock.
    const int32_t ahead = ClockDifference(due, MillisecondClock());
    if (ahead > SoundTyp::kAheadMs) continue;
    e.StartedAhead = true;
    const int slot = e.Ton - 36;
    if (slot < 0 || slot >= static_cast<int>(SoundTyp::Audio.size()) || !SoundTyp::Audio[slot]) continue;
    e.Channel =
        SoundTyp::Devices->StartAt(*SoundTyp::Audio[slot], static_cast<float>(e.Volume) / 127.0f, ahead);
  }
}

}  // namespace

int SoundTyp::IsBussy() {
  return SoundListe.empty() ? 0 : 1;
}

void SoundTyp::AddSound(int32_t Zeit, int32_t Ton, int32_t Kanal, int32_t Volume, int32_t Lang,
                        int32_t Message, SoundChannel Channel, float Vol2) {
  SoundTyp& s = SoundListe.emplace_back();
  s.Zeit = Zeit;
  s.Ton = Ton;
  s.Kanal = Kanal;
  s.Volume = Volume;
  s.Lang = Lang;
  s.Message = Message;
  s.Channel = Channel;
  s.Vol2 = Vol2;
}

void SoundTyp::CheckListe() {
  // The successor is taken before an entry is carried out, so entries appended meanwhile are reached
  // in this walk, except those appended by the entry that was last: they wait for the next tick.
  auto it = SoundListe.begin();
  while (it != SoundListe.end()) {
    auto next = std::next(it);
    if (ClockPassed(ClockAdd(StartZeit, it->Zeit), MillisecondClock())) {
      walk.next = &next;
      walk.current = &*it;
      it->WorkOne();
      walk.next = nullptr;
      walk.current = nullptr;
      SoundListe.erase(it);
    }
    it = next;
  }
  StartAhead();
  Devices->RestWhenQuiet();
}

namespace {

// Removes the entries `drop` names without pulling the list out from under a running walk (a queue
// message's handler may drop entries).
template <class Drop>
void DropEntries(Drop drop) {
  auto& liste = SoundTyp::SoundListe;
  for (auto it = liste.begin(); it != liste.end();) {
    if (!drop(*it)) {
      ++it;
      continue;
    }
    if (&*it == walk.current) {
      // The walk removes the entry it is carrying out itself, once it is done.
      ++it;
      continue;
    }
    if (it->StartedAhead && !it->OnPort) SoundTyp::Devices->StopBeforeOnset(it->Channel);
    // A note that has left for the port sounds there already: its ending stays, so it cannot hang.
    if (it->StartedAhead && it->OnPort && !SoundTyp::Devices->TakeBack(it->PortMessage) && it->Volume > 0 &&
        it->Lang > 0)
      QueueEndingOnPort(*it);
    if (walk.next && *walk.next == it) ++*walk.next;
    it = liste.erase(it);
  }
}

}  // namespace

void SoundTyp::ResetListe() {
  DropEntries([](const SoundTyp& s) { return s.Lang > 0; });
}

void SoundTyp::DropPendingQuestion() {
  DropEntries([](const SoundTyp& s) { return s.Lang > 0 || s.Message != 0; });
}

void SoundTyp::WorkOne() {
  if (Ton > 0) {
    if (GoesToPort(*this)) {
      // The output changed to MIDI after the sample went to the device: the port plays the note.
      if (StartedAhead && !OnPort) Devices->StopBeforeOnset(Channel);
      // Sent now unless the port's sender already has it.
      if (!StartedAhead || !OnPort) Devices->SendNote(Kanal, Ton + 12, Volume);
      if (Lang > 0) QueueEndingOnPort(*this);
    } else {
      SpielKlang();
      if (Lang > 0) {
        const int32_t fade_start = ClockAdd(Zeit, (Lang / 4) * 3);
        const double start_volume = static_cast<double>(static_cast<float>(Volume) / 127.0f);
        for (int k = 0; k < kFadeSteps; ++k) {
          AddSound(ClockAdd(fade_start, kFadeStepMs * k), Ton, Kanal, 0, 0, 0, Channel,
                   static_cast<float>(std::pow(0.9, k) * start_volume));
        }
      }
    }
  }
  ExecuteMessage(Message);
}

void SoundTyp::SpielKlang() {
  if (Volume > 0) {
    if (StartedAhead) return;  // already sounding on its due time; Channel holds it
    const int slot = Ton - 36;
    if (slot < 0 || slot >= static_cast<int>(Audio.size()) || !Audio[slot]) return;
    Channel = Devices->StartPaused(*Audio[slot]);
    Devices->SetVolume(Channel, static_cast<float>(Volume) / 127.0f);
    Devices->Resume(Channel);
  } else if (Volume == 0) {
    Devices->SetVolume(Channel, Vol2);
  }
}

void ExecuteMessage(int32_t message) {
  switch (message) {
    case SoundTyp::kEnableControls:
      SoundTyp::Client->EnableControls();
      break;
    case SoundTyp::kNextQuestion:
      SoundTyp::Client->NextQuestion();
      break;
    default:
      break;
  }
}

void PlayTonleiter() {
  static constexpr int32_t kTon[] = {48, 50, 52, 55, 57, 60};
  int32_t offset = 100;
  for (int32_t ton : kTon) {
    SoundTyp::AddSound(ClockAdd(MillisecondClock(), offset), ton, 1, 80, 250, 0, SoundChannel{}, 1.0f);
    offset += 300;
  }
}

void SoundTyp::StartUp() {
  if (SignalOutSetting.Apply() != 1) return;
  Devices->StartMidi();
  const int32_t program = MidiInstrumentSetting.Read();
  for (int32_t channel = 1; channel <= 3; ++channel) Devices->SendProgrammChange(channel, program);
}
