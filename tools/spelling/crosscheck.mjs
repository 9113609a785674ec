#!/usr/bin/env node
// Compares the spellings the staff writes with the music-theory library tonal.
//
//   npm install --prefix /tmp/tonal tonal        (outside the repository)
//   KELVO_SPELLING_TABLE=/tmp/spelling.txt build/tests/exercises_spelling_test
//   NODE_PATH=/tmp/tonal/node_modules node tools/spelling/crosscheck.mjs /tmp/spelling.txt
//
// With --keys instead of a table it writes the keys as tonal spells them, for the test that runs
// without tonal (tests/exercises_spelling_test.cpp, tests/exercises_questions_test.cpp):
//   NODE_PATH=/tmp/tonal/node_modules node tools/spelling/crosscheck.mjs --keys > tests/fixtures/keys.txt
//
// The table holds one written case a line, as tests/exercises_spelling_test.cpp writes it:
//   interval <first> <second> <semitones, negative downwards>
//   chord <label> <root> <tone> <tone> <tone>
//   scale <name> <key note> <note> ...
//   key <scale name> <key note>: <note> ...     (one question of a lesson with a key, as written)
// Every line is checked; the lines tonal spells otherwise are printed, so a difference is either a
// case the 17 spellings cannot write (tonal then needs Cb, Fb, E#, B# or a double accidental) or a
// fault. Exits 1 when a difference is not of the first kind.
import { createRequire } from "module";
import fs from "fs";

const require = createRequire(import.meta.url);
const { Interval, Chord, Note, Scale, Key } = require("tonal");

// What the 17 spellings of an octave hold: every natural, and one sharp or flat except Cb, Fb, E#, B#.
const writable = (n) => /^[A-G]([#b])?$/.test(n) && !["Cb", "Fb", "E#", "B#"].includes(n);

const chordTypes = { Maj: "M", Maj6: "6", 7: "7", Maj7: "maj7", add9: "Madd9", Min: "m", Min6: "m6",
                     Min7: "m7", Dim: "dim", Dim7: "dim7", Aug: "aug", Sus4: "sus4", Tristan: "7b5" };
const scaleNotes = (name, tonic) => {
  if (name === "pentachord") return Scale.get(`${tonic} major`).notes.slice(0, 5);
  if (name === "major triad") return Chord.getChord("M", tonic).notes;
  if (name === "minor triad") return Chord.getChord("m", tonic).notes;
  if (name === "minor") return Scale.get(`${tonic} aeolian`).notes;
  return Scale.get(`${tonic} ${name}`).notes;
};

// The seven-note keys a lesson can be written in, by the names the tables use.
const keyScales = ["major", "minor", "harmonic minor", "melodic minor", "dorian", "phrygian", "lydian",
                   "mixolydian", "locrian"];
const pitchNames = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"];
// The spellings of the key note that write the most of the key with the 17: both where they tie
// (F# major with E#, Gb major with Cb); the program takes either.
const bestTonics = (name, pc) => {
  const names = [...new Set([pitchNames[pc], Note.enharmonic(pitchNames[pc])])].filter(writable);
  const missing = (t) => scaleNotes(name, t).filter((n) => !writable(n)).length;
  const least = Math.min(...names.map(missing));
  return names.filter((t) => missing(t) === least);
};

if (process.argv[2] === "--keys") {
  console.log(`# Seven-note keys as tonal ${require("tonal/package.json").version} spells them, written by`);
  console.log("# tools/spelling/crosscheck.mjs --keys; run it again rather than edit by hand.");
  console.log("#   key <scale> <key pitch class> <key note>: <notes of the key>");
  console.log("#   chords harmonic minor <key pitch class>: <chord>/<root pitch class> ... (its triads and");
  console.log("#   diminished seventh, by the chord labels of the answer buttons)");
  for (const name of keyScales)
    for (let pc = 0; pc < 12; ++pc)
      for (const t of bestTonics(name, pc)) console.log(`key ${name} ${pc} ${t}: ${scaleNotes(name, t).join(" ")}`);
  const labels = { major: "Maj", minor: "Min", diminished: "Dim", augmented: "Aug", "diminished seventh": "Dim7" };
  for (let pc = 0; pc < 12; ++pc) {
    const { harmonic } = Key.minorKey(bestTonics("harmonic minor", pc)[0]);
    const chords = [...harmonic.triads, ...harmonic.chords]
      .map((c) => Chord.get(c))
      .filter((c) => labels[c.type])
      .map((c) => `${labels[c.type]}/${Note.chroma(c.tonic)}`);
    console.log(`chords harmonic minor ${pc}: ${chords.join(" ")}`);
  }
  process.exit(0);
}

const lines = fs.readFileSync(process.argv[2], "utf8").split("\n").filter((l) => l.trim());
let checked = 0, unwritable = 0, faults = 0, outsideKey = 0;
for (const line of lines) {
  const f = line.split(" ");
  let expected = null, written = null, ok = true;
  if (f[0] === "interval") {
    const [first, second, semis] = [f[1], f[2], Number(f[3])];
    const size = Math.abs(semis) % 12;
    const iv = Interval.get(semis >= 0 ? Interval.distance(first, second) : Interval.distance(second, first));
    const numbers = size === 6 ? [4, 5] : [Interval.get(Interval.fromSemitones(size)).num];
    ok = iv.semitones === size && numbers.includes(iv.num);
    const name = Interval.fromSemitones(size);
    const want = Note.pitchClass(Note.transpose(first, semis >= 0 ? name : `-${name}`));
    expected = `${first}-${want}`;
    written = `${first}-${second} (${semis} semitones)`;
    if (!ok && !writable(want)) { ++unwritable; ok = null; }
  } else if (f[0] === "chord") {
    const [label, root, ...tones] = f.slice(1);
    const want = Chord.getChord(chordTypes[label], root).notes;
    const have = [root, ...tones];
    ok = want.every((n) => have.includes(n)) && have.every((n) => want.includes(n));
    expected = want.join(" ");
    written = `${label} on ${have.join(" ")}`;
    if (!ok && !want.every(writable)) { ++unwritable; ok = null; }
  } else if (f[0] === "scale") {
    const words = f.slice(1);
    const at = words.findIndex((w) => /^[A-G][#b]?$/.test(w));
    const name = words.slice(0, at).join(" ");
    const [tonic, ...notes] = words.slice(at);
    const want = scaleNotes(name, tonic);
    ok = want.length === notes.length && want.every((n, i) => n === notes[i]);
    expected = want.join(" ");
    written = `${name} on ${tonic}: ${notes.join(" ")}`;
    // The whole-tone scale has no key signature: tonal writes 1 2 3 #4 #5 #6 whatever that needs; any
    // spelling of its pitches with one letter per step is as right.
    const letters = new Set([tonic, ...notes].map((n) => n[0]));
    if (ok !== true && name === "whole tone" && letters.size === notes.length &&
        want.every((n, i) => Note.chroma(n) === Note.chroma(notes[i]))) {
      ok = true;
      console.log(`another spelling, one letter per step: ${written}  (tonal: ${expected})`);
    }
    if (!ok && !want.every(writable)) { ++unwritable; ok = null; }
  } else if (f[0] === "key") {
    // A question of a lesson with a key: every note as the key writes it, or, where the key needs a
    // spelling the 17 do not have, the whole question by its own letters (its interval or chord line).
    const at = line.indexOf(":");
    const head = line.slice(4, at).split(" ");
    const tonic = head.pop();
    const name = head.join(" ");
    const notes = line.slice(at + 1).trim().split(" ");
    const key = scaleNotes(name, tonic);
    const want = notes.map((n) => key.find((k) => Note.chroma(k) === Note.chroma(n)) ?? "?");
    expected = want.join(" ");
    written = `${notes.join(" ")} in ${tonic} ${name}`;
    const pc = Note.chroma(tonic);
    if (!bestTonics(name, pc).includes(tonic)) {
      ok = false;
      expected += ` on ${bestTonics(name, pc).join(" or ")}`;
    } else if (!want.every(writable)) {
      ++outsideKey;
      ok = true;
      console.log(`the key cannot be written with the 17 spellings: ${written}  (tonal: ${expected})`);
    } else {
      ok = want.every((n, i) => n === notes[i]);
    }
  } else {
    continue;
  }
  ++checked;
  if (ok === false) {
    ++faults;
    console.log(`differs: ${written}  (tonal: ${expected})`);
  } else if (ok === null) {
    console.log(`not writable with the 17 spellings: ${written}  (tonal: ${expected})`);
  }
}
console.log(`${checked} cases checked, ${unwritable} not writable with the 17 spellings, ` +
            `${outsideKey} questions the key cannot write, ${faults} differ`);
process.exit(faults ? 1 : 0);
