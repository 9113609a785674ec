#pragma once
// The seven-note keys and the chords of harmonic minor as the music-theory library tonal spells them,
// read from tests/fixtures/keys.txt. tools/spelling/crosscheck.mjs --keys writes that file, so the
// tests that compare the program with tonal run without tonal; run the script again to renew it.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct KeyLine {
  std::string scale;  // "major", "harmonic minor", ...
  int key = 0;        // pitch class of the key note
  std::string tonic;  // its spelling, "C#"
  std::vector<std::string> notes;
};
struct KeyChord {
  std::string label;  // answer-button label of the lists file's chord table: "Maj", "Dim7", ...
  int root = 0;       // pitch class
};
struct KeyTable {
  std::vector<KeyLine> keys;
  std::map<int, std::vector<KeyChord>> harmonic_minor_chords;  // by the key's pitch class

  // The key's spelling on this key note, or nullptr when tonal's keys have none on it.
  const KeyLine* Find(const std::string& scale, int key, const std::string& tonic) const {
    for (const KeyLine& k : keys)
      if (k.scale == scale && k.key == key && k.tonic == tonic) return &k;
    return nullptr;
  }
};

// Pitch class of a note name as tonal writes it: "C#" 1, "Cb" 11, "E#" 5, "F##" 7.
inline int PitchClassOfName(const std::string& name) {
  static const int naturals[7] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  int pc = naturals[name[0] - 'A'];
  for (std::size_t i = 1; i < name.size(); ++i) pc += name[i] == '#' ? 1 : name[i] == 'b' ? -1 : 0;
  return ((pc % 12) + 12) % 12;
}

inline KeyTable ReadKeyTable() {
  KeyTable t;
  std::ifstream in(std::string(KELVO_SOURCE_DIR) + "/tests/fixtures/keys.txt");
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(':');
    if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
    std::istringstream head(line.substr(0, colon)), tail(line.substr(colon + 1));
    std::vector<std::string> words;
    for (std::string w; head >> w;) words.push_back(w);
    if (words.size() < 3) continue;
    if (words[0] == "key") {
      KeyLine k;
      k.tonic = words.back();
      k.key = std::atoi(words[words.size() - 2].c_str());
      for (std::size_t i = 1; i + 2 < words.size(); ++i) k.scale += (i > 1 ? " " : "") + words[i];
      for (std::string n; tail >> n;) k.notes.push_back(n);
      t.keys.push_back(k);
    } else if (words[0] == "chords") {
      std::vector<KeyChord>& chords = t.harmonic_minor_chords[std::atoi(words.back().c_str())];
      for (std::string c; tail >> c;) {
        const std::size_t slash = c.find('/');
        chords.push_back({c.substr(0, slash), std::atoi(c.c_str() + slash + 1)});
      }
    }
  }
  return t;
}
