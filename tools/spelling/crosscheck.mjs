#!/usr/bin/env node
// Compares the spellings the staff writes with the music-theory library tonal.
//
//   npm install --prefix /tmp/tonal tonal        (outside the repository)
//   KELVO_SPELLING_TABLE=/tmp/spelling.txt build/tests/exercises_spelling_test
//   NODE_PATH=/tmp/tonal/node_modules node tools/spelling/crosscheck.mjs /tmp/spelling.txt
//
// The table holds one written case a line, as tests/exercises_spelling_test.cpp writes it:
//   interval <first> <second> <semitones, negative downwards>
//   chord <label> <root> <tone> <tone> <tone>
//   scale <name> <key note> <note> ...
// Every line is checked; the lines tonal spells otherwise are printed, so a difference is either a
// case the 17 spellings cannot write (tonal then needs Cb, Fb, E#, B# or a double accidental) or a
// fault. Exits 1 when a difference is not of the first kind.
import { createRequire } from "module";
import fs from "fs";

const require = createRequire(import.meta.url);
const { Interval, Chord, Note, Scale } = require("tonal");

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

const lines = fs.readFileSync(process.argv[2], "utf8").split("\n").filter((l) => l.trim());
let checked = 0, unwritable = 0, faults = 0;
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
console.log(`${checked} cases checked, ${unwritable} not writable with the 17 spellings, ${faults} differ`);
process.exit(faults ? 1 : 0);
