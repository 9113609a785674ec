#!/usr/bin/python3
"""Writes the standard lesson sets of the data archive from one course table.

    data/LektionenVoll.ini.de  the full German course, 60 lessons, UTF-8 with byte-order mark
    data/Lektionen.ini.de      the first German set (the first 25 lessons), ISO-8859-1
    data/Lektionen.ini.en      the same first set in English, plain ASCII

Run with /usr/bin/python3 from anywhere; the files go to the data/ folder next to tools/. After a
set changed, run tools/lessons/shipped_lessons.py, so students' files keep upgrading without copies.
Every lesson is checked before anything is written: the lesson file is an ini file, so no value
may hold "[" (it ends a section) or a line break; every lesson must be able to ask at least one
question (a melody must never run into a note from which no allowed step leads on); what a
description promises (an augmented second, a tritone, a diminished seventh chord, an augmented
triad) the lesson must be able to ask; and no paragraph of a description may repeat another
lesson's word for word.

    --check      write nothing; fail unless the files in data/ are what this script writes
    --self-test  show that the checks reject lessons that break them

Descriptions are written with plain umlauts and German quotation marks; they are stored as HTML
entities, which every set's encoding (ASCII and ISO-8859-1 included) can hold.
"""

import html.entities
import os
import re
import sys

# Scales as pitch classes counted up from the lesson's key note.
PENTACHORD = "0|2|4|5|7|"
MAJOR = "0|2|4|5|7|9|11"
MINOR = "0|2|3|5|7|8|10"
HARMONIC_MINOR = "0|2|3|5|7|8|11"
DORIAN = "0|2|3|5|7|9|10"
PENTATONIC = "0|2|4|7|9"
MINOR_PENTATONIC = "0|3|5|7|10"
BLUES = "0|3|5|6|7|10"
WHOLE_TONE = "0|2|4|6|8|10"
CHROMATIC = "0|1|2|3|4|5|6|7|8|9|10|11"
ALL_KEYS = CHROMATIC

# Answer buttons of the interval table: button id -> semitones (single buttons only; 4, 7, 13 and 16
# are the combined buttons and add nothing to the allowed set).
INTERVAL_OF_BUTTON = {1: 0, 2: 1, 3: 2, 5: 3, 6: 4, 8: 5, 9: 6, 10: 7, 11: 8, 12: 9, 14: 10, 15: 11, 17: 12}
COMBINED_BUTTONS = {4, 7, 13, 16}
ALL_SINGLE_INTERVALS = "|1|2|3|5|6|8|9|10|11|12|14|15|17|"
ALL_CHORDS = "|1|2|3|4|5|6|7|8|9|10|11|12|13|"
# Chord number (button id - 1) -> tones above the root, as the lists file gives them.
CHORD_TONES = [(4, 7), (4, 7, 9), (4, 7, 10), (4, 7, 11), (2, 4, 7), (3, 7), (3, 7, 9), (3, 7, 10),
               (3, 6), (3, 6, 9), (4, 8), (5, 7), (4, 6, 10)]

# Playing methods (key Richtung).
UP, DOWN, TOGETHER, UP_AND_DOWN, RANDOM = 0, 1, 2, 3, 4


def L(level, name_de, desc_de, name_en=None, desc_en=None, **keys):
    return dict(level=level, name_de=name_de, desc_de=desc_de, name_en=name_en, desc_en=desc_en, keys=keys)


# Texts that recur in the descriptions.
DE_MELODY_HOW = ("Der erste Ton ist vorgegeben. Spiele die ganze Melodie ab diesem Ton auf der Klaviatur "
                 "nach oder ziehe die Noten im Notensystem an ihren Platz, dann klicke auf das Gesicht.")
EN_MELODY_HOW = ("The first note is given. Play the whole melody from that note on the keyboard or drag "
                 "the notes on the staff into place, then click the face.")
DE_INTERVAL_HOW = ("Beim <i>H&ouml;ren</i> klickst du den passenden Antwortknopf, im <i>Diktat</i> spielst "
                   "oder schreibst du den zweiten Ton und klickst auf das Gesicht.")
EN_INTERVAL_HOW = ("In <i>Listening</i> click the matching answer button, in <i>Dictation</i> play or write "
                   "the second note and click the face.")
DE_CHORD_HOW = ("Beim <i>H&ouml;ren</i> klickst du den passenden Antwortknopf, im <i>Diktat</i> spielst "
                "oder schreibst du die Akkordt&ouml;ne &uuml;ber dem vorgegebenen Grundton und klickst auf das Gesicht.")
EN_CHORD_HOW = ("In <i>Listening</i> click the matching answer button, in <i>Dictation</i> play or write "
                "the chord tones above the given root and click the face.")

MELODIES = [
    # 1
    L(1, "Drei Töne im Fünftonraum",
      "<b>Ziel:</b> Deine erste Melodie&uuml;bung. Kelvo spielt drei T&ouml;ne aus dem F&uuml;nftonraum "
      "C-D-E-F-G, die sich nur in kleinen Schritten bewegen: Tonwiederholung, Halbton- und Ganztonschritt.<br>"
      "<b>So geht's:</b> " + DE_MELODY_HOW,
      "Three notes within five",
      "<b>Aim:</b> Your first melody exercise. Kelvo plays three notes from the five notes C-D-E-F-G, "
      "moving only in small steps: repeated note, half step and whole step.<br><b>How:</b> " + EN_MELODY_HOW,
      Taster="1|2|3|", Scala1="0", Scala2=PENTACHORD, Scala3=PENTACHORD, Anzahl=3),
    # 2
    L(1, "Ganz- und Halbtonschritte",
      "<b>Ziel:</b> Drei T&ouml;ne der C-Dur-Tonleiter, die sich stufenweise bewegen. H&ouml;re genau, "
      "wo der kleine Halbtonschritt liegt: zwischen E und F und zwischen H und C.<br>"
      "<b>Tipp:</b> Singe die Tonleiter C-D-E-F-G-A-H-C einmal langsam: wo zwei Töne eng beieinander liegen, ist ein Halbton.",
      "Whole steps and half steps",
      "<b>Aim:</b> Three notes of the C major scale moving step by step. Listen for the small half "
      "steps between E and F and between B and C.<br><b>Tip:</b> Sing the scale C-D-E-F-G-A-B-C slowly: where two notes lie close together, there is a half step.",
      Taster="2|3|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Anzahl=3),
    # 3
    L(1, "Vier Töne im Fünftonraum",
      "<b>Ziel:</b> Wie die erste &Uuml;bung, nun mit vier T&ouml;nen. Singe die Melodie leise mit, "
      "bevor du sie eingibst: was du singen kannst, kannst du auch aufschreiben.<br>"
      "<b>Tipp:</b> Gib die Melodie Ton für Ton ein und frage bei jedem Schritt: höher, tiefer oder gleich?",
      "Four notes within five",
      "<b>Aim:</b> Like the first exercise, now with four notes. Sing the melody quietly before you "
      "enter it: what you can sing, you can write down.<br><b>Tip:</b> Enter the melody note by note and ask at every step: higher, lower or the same?",
      Taster="1|2|3|", Scala1="0", Scala2=PENTACHORD, Scala3=PENTACHORD, Anzahl=4),
    # 4
    L(1, "Pentatonische Rufe",
      "<b>Ziel:</b> Melodien aus der Pentatonik C-D-E-G-A, wie Kinderlieder und Rufe. Sie bewegen sich "
      "in Ganzt&ouml;nen und kleinen Terzen, Halbt&ouml;ne kommen nicht vor.<br>"
      "<b>Tipp:</b> Viele Kinderlieder und Rufe wie „Kuckuck“ kommen mit diesen fünf Tönen aus; summe eines mit, das du kennst.",
      "Pentatonic calls",
      "<b>Aim:</b> Melodies from the pentatonic scale C-D-E-G-A, like nursery songs and calls. They "
      "move in whole steps and minor thirds; there are no half steps.<br><b>Tip:</b> Many nursery songs and playground calls get by with these five notes; hum one you know along.",
      Taster="3|5|", Scala1="0", Scala2=PENTATONIC, Scala3=PENTATONIC, Anzahl=4),
    # 5
    L(2, "Vier Töne in C-Dur",
      "<b>Ziel:</b> Stufenweise Melodien aus vier T&ouml;nen im ganzen Umfang der C-Dur-Tonleiter.<br>"
      "<b>Tipp:</b> Mit <i>Wiederholen</i> h&ouml;rst du die Melodie noch einmal, mit <i>Hilfe</i> "
      "markiert Kelvo die falschen Noten deiner Eingabe rot.",
      "Four notes in C major",
      "<b>Aim:</b> Stepwise melodies of four notes across the whole C major scale.<br>"
      "<b>Tip:</b> <i>Repeat</i> plays the melody again, <i>Help</i> circles the wrong notes of your "
      "answer in red.",
      Taster="2|3|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Anzahl=4),
    # 6
    L(2, "Dreiklangsmelodien in Dur",
      "<b>Ziel:</b> Die Melodie springt nur zwischen den T&ouml;nen des C-Dur-Dreiklangs C-E-G: "
      "gro&szlig;e und kleine Terz, Quarte. Stell dir dabei den Klang des ganzen Akkords vor.<br>"
      "<b>Tipp:</b> Spiele zuerst C-E-G auf der Klaviatur: jeder Ton der Melodie ist einer davon, manchmal in einer anderen Oktave.",
      "Major triad melodies",
      "<b>Aim:</b> The melody leaps only between the notes of the C major triad C-E-G: major and minor "
      "third, fourth. Keep the sound of the whole chord in mind.<br><b>Tip:</b> Play C-E-G on the keyboard first: every note of the melody is one of them, sometimes in another octave.",
      Taster="5|6|8|", Scala1="0", Scala2="0|4|7", Scala3="0|4|7", Anzahl=4),
    # 7
    L(2, "Fünf Töne in C-Dur",
      "<b>Ziel:</b> F&uuml;nf T&ouml;ne in C-Dur mit Schritten und kleinen Spr&uuml;ngen bis zur "
      "gro&szlig;en Terz. Merke dir die Melodie in zwei Teilen: erst die ersten drei T&ouml;ne, dann den Rest.<br>"
      "<b>Tipp:</b> Merke dir, wo die Melodie ihren höchsten Ton erreicht; von dort aus findest du die übrigen leichter.",
      "Five notes in C major",
      "<b>Aim:</b> Five notes in C major with steps and small leaps up to the major third. Remember the "
      "melody in two parts: the first three notes, then the rest.<br><b>Tip:</b> Note where the melody reaches its highest note; from there the others are easier to find.",
      Taster="1|2|3|5|6|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Anzahl=5),
    # 8
    L(2, "Melodien in a-Moll",
      "<b>Ziel:</b> Vier T&ouml;ne in nat&uuml;rlichem a-Moll mit Schritten und kleinen Terzen. "
      "H&ouml;re auf den dunkleren Klang der kleinen Terz &uuml;ber dem Grundton A.<br>"
      "<b>Tipp:</b> a-Moll hat dieselben Töne wie C-Dur, nur ruht es auf A: die weißen Tasten genügen.",
      Taster="2|3|5|", Scala1="9", Scala2=MINOR, Scala3=MINOR, Anzahl=4),
    # 9
    L(2, "Dur in vier Tonarten",
      "<b>Ziel:</b> F&uuml;nf T&ouml;ne in Dur, mal in C-, D-, F- oder G-Dur. Die Vorzeichen "
      "&auml;ndern sich, die Tonleiter klingt gleich: achte auf die Stufen, nicht auf die Tasten.<br>"
      "<b>Tipp:</b> Singe nach dem Hören den Ton, auf dem die Melodie zur Ruhe käme: das ist der Grundton, von dem aus du die Stufen zählst.",
      Taster="2|3|5|6|", Scala1="0|2|5|7", Scala2=MAJOR, Scala3=MAJOR, Anzahl=5),
    # 10
    L(2, "Pentatonik in allen Tonarten",
      "<b>Ziel:</b> F&uuml;nftonmelodien mit Ganzt&ouml;nen, kleinen und gro&szlig;en Terzen in jeder "
      "Tonart.<br><b>Tipp:</b> Finde zuerst den Grundton der Tonart, dann ordne die &uuml;brigen T&ouml;ne ein.",
      Taster="3|5|6|", Scala1=ALL_KEYS, Scala2=PENTATONIC, Scala3=PENTATONIC, Anzahl=5),
    # 11
    L(2, "Dreiklangsmelodien in Moll",
      "<b>Ziel:</b> Die Melodie springt zwischen den T&ouml;nen des a-Moll-Dreiklangs A-C-E. "
      "Vergleiche den Klang mit den Dur-Dreiklangsmelodien.<br><b>Tipp:</b> Im Dreiklang A-C-E liegt die kleine Terz unten, die große oben; dazu springt die Melodie über die Quarte E-A.",
      Taster="5|6|8|", Scala1="9", Scala2="0|3|7", Scala3="0|3|7", Anzahl=5),
    # 12
    L(2, "Quartsprünge",
      "<b>Ziel:</b> Stufenweise Melodien in C- und G-Dur, in die sich Quartspr&uuml;nge mischen, wie "
      "beim Auftakt vieler Volkslieder.<br><b>Tipp:</b> Aufwärts klingt der Quartsprung wie ein Anlauf, abwärts wie ein Schluss; achte darauf, wohin er führt.",
      Taster="2|3|8|", Scala1="0|7", Scala2=MAJOR, Scala3=MAJOR, Anzahl=5),
    # 13
    L(3, "Sechs Töne in Dur, alle Tonarten",
      "<b>Ziel:</b> Sechs T&ouml;ne in Dur mit Schritten und Spr&uuml;ngen bis zur Quarte, in jeder "
      "Tonart.<br><b>Tipp:</b> Mit dem zweiten Knopf der oberen Reihe stellst du die Zahl der T&ouml;ne "
      "ein: beginne mit weniger T&ouml;nen und steigere dich.",
      Taster="1|2|3|5|6|8|", Scala1=ALL_KEYS, Scala2=MAJOR, Scala3=MAJOR, Anzahl=6),
    # 14
    L(3, "Sechs Töne in Moll",
      "<b>Ziel:</b> Sechs T&ouml;ne in nat&uuml;rlichem Moll in jeder Tonart, mit Schritten und "
      "Spr&uuml;ngen bis zur Quarte.<br><b>Tipp:</b> Moll unterscheidet sich von Dur in der dritten, sechsten und siebten Stufe; achte vor allem auf die kleine Terz über dem Grundton.",
      Taster="2|3|5|6|8|", Scala1=ALL_KEYS, Scala2=MINOR, Scala3=MINOR, Anzahl=6),
    # 15
    L(3, "Quinten und Oktaven",
      "<b>Ziel:</b> Gro&szlig;e Spr&uuml;nge: Quinte und Oktave, dazu Quarte und Ganzton. Die Melodien "
      "stehen in C-, F- oder G-Dur.<br><b>Tipp:</b> Achte darauf, in welche Oktave die Melodie springt.",
      Taster="3|8|10|17|", Scala1="0|5|7", Scala2=MAJOR, Scala3=MAJOR, Anzahl=5),
    # 16
    L(3, "Blues-Tonleiter",
      "<b>Ziel:</b> Melodien aus der Blues-Tonleiter mit der typischen &bdquo;blue note&ldquo;, der "
      "verminderten Quinte. Sie bewegen sich in Halb- und Ganzt&ouml;nen und kleinen Terzen.<br>"
      "<b>Tipp:</b> Die blue note steht selten allein: meist gleitet die Melodie über sie hinweg zur Quinte oder zur Quarte.",
      Taster="2|3|5|", Scala1="0|5|7|9", Scala2=BLUES, Scala3=BLUES, Anzahl=6),
    # 17
    L(3, "Harmonisches Moll",
      "<b>Ziel:</b> Sechs T&ouml;ne in harmonischem Moll. H&ouml;re auf den &uuml;berm&auml;&szlig;igen "
      "Sekundschritt zwischen sechster und siebter Stufe, etwa F-Gis in a-Moll.<br>"
      "<b>Tipp:</b> Die siebte Stufe liegt einen Halbton unter dem Grundton und zieht zu ihm hin; so klingt harmonisches Moll anders als natürliches.",
      Taster="2|3|5|", Scala1="9|4|2", Scala2=HARMONIC_MINOR, Scala3=HARMONIC_MINOR, Anzahl=6),
    # 18
    L(4, "Sieben Töne in Dur",
      "<b>Ziel:</b> Melodien aus sieben T&ouml;nen in jeder Dur-Tonart, mit Spr&uuml;ngen bis zur Quarte. "
      "Gliedere die Melodie beim Zuh&ouml;ren in kleine Motive.<br><b>Tipp:</b> Gib nach dem ersten Hören nur den Anfang ein und hole dir den Rest mit <i>Wiederholen</i>.",
      Taster="1|2|3|5|6|8|", Scala1=ALL_KEYS, Scala2=MAJOR, Scala3=MAJOR, Anzahl=7),
    # 19
    L(4, "Sprünge bis zur Sexte",
      "<b>Ziel:</b> Sechs T&ouml;ne in Dur, die fast nur springen: Terzen, Quarten, Quinten und Sexten "
      "in jeder Tonart.<br><b>Tipp:</b> Denke jeden Sprung als Intervall vom vorigen Ton aus.",
      Taster="3|5|6|8|10|11|12|", Scala1=ALL_KEYS, Scala2=MAJOR, Scala3=MAJOR, Anzahl=6),
    # 20
    L(4, "Dorisch",
      "<b>Ziel:</b> Melodien in der dorischen Tonleiter, Moll mit gro&szlig;er Sexte, wie in vielen "
      "Jazz- und Folkst&uuml;cken, in jeder Tonart.<br><b>Tipp:</b> Die große Sexte unterscheidet Dorisch vom natürlichen Moll: in D-Dorisch steht H statt B.",
      Taster="2|3|5|6|8|", Scala1=ALL_KEYS, Scala2=DORIAN, Scala3=DORIAN, Anzahl=6),
    # 21
    L(4, "Ganztonleiter",
      "<b>Ziel:</b> Die Ganztonleiter kennt keinen Halbton und keinen Grundton, der Halt gibt. Die "
      "Melodien bewegen sich in Ganzt&ouml;nen, gro&szlig;en Terzen und Tritoni.<br>"
      "<b>Tipp:</b> Weil alle Schritte gleich groß sind, zählst du am besten Ganztöne: zwei ergeben eine große Terz, drei einen Tritonus.",
      Taster="3|6|9|", Scala1=ALL_KEYS, Scala2=WHOLE_TONE, Scala3=WHOLE_TONE, Anzahl=6),
    # 22
    L(5, "Chromatische Melodien",
      "<b>Ziel:</b> Sieben T&ouml;ne ohne feste Tonleiter: jeder Halbton ist m&ouml;glich, Spr&uuml;nge "
      "bis zur Quinte.<br><b>Tipp:</b> Bestimme jeden Schritt als Intervall, hier hilft kein "
      "Tonartgef&uuml;hl.",
      Taster="2|3|5|6|8|9|10|", Scala1=ALL_KEYS, Scala2=CHROMATIC, Scala3=CHROMATIC, Anzahl=7),
    # 23
    L(5, "Freie Sprünge",
      "<b>Ziel:</b> Die Meister&uuml;bung: sieben chromatische T&ouml;ne mit allen Spr&uuml;ngen bis zur "
      "Oktave.<br><b>Tipp:</b> Miss jeden großen Sprung an der Oktave: liegt der Zielton knapp darunter, ist es eine Septime, deutlich darunter eine Sexte.",
      Taster="2|3|5|6|8|9|10|11|12|14|15|17|", Scala1=ALL_KEYS, Scala2=CHROMATIC, Scala3=CHROMATIC,
      Anzahl=7),
    # 24
    L(3, "Swing in Moll-Pentatonik",
      "<b>Ziel:</b> Schnelle Melodien aus sieben T&ouml;nen in der Moll-Pentatonik, im Swing gespielt: "
      "jeder zweite Ton kommt etwas sp&auml;ter.<br><b>Tipp:</b> Lass dich vom Rhythmus nicht ablenken, "
      "nur die Tonh&ouml;hen z&auml;hlen.",
      Taster="1|2|3|5|", Scala1="0", Scala2=MINOR_PENTATONIC, Scala3=MINOR_PENTATONIC, Anzahl=7, Shuffle=1,
      Schnell=1),
]

INTERVALS = [
    # 1
    L(1, "Sekunde oder Terz?",
      "<b>Ziel:</b> Unterscheide Schritt und Sprung: Kelvo spielt eine Sekunde oder eine Terz im "
      "F&uuml;nftonraum C-D-E-F-G, mal aufw&auml;rts, mal abw&auml;rts. Du antwortest mit den Kn&ouml;pfen "
      "<i>Sekunde</i> und <i>Terz</i>, ob gro&szlig; oder klein, ist hier noch egal.<br>"
      "<b>So geht's:</b> " + DE_INTERVAL_HOW,
      "Second or third?",
      "<b>Aim:</b> Tell a step from a leap: Kelvo plays a second or a third within C-D-E-F-G, upwards or "
      "downwards. Answer with the buttons <i>Second</i> and <i>Third</i>; major or minor does not matter "
      "yet.<br><b>How:</b> " + EN_INTERVAL_HOW,
      Taster="2|3|4|5|6|7|", Scala1="0", Scala2=PENTACHORD, Scala3=PENTACHORD, Oktave=0, Richtung=UP_AND_DOWN),
    # 2
    L(1, "Prime, Quinte, Oktave",
      "<b>Ziel:</b> Die drei reinsten Kl&auml;nge: gleicher Ton, Quinte und Oktave, aufw&auml;rts in "
      "C-Dur. Die Quinte klingt leer und offen, die Oktave wie derselbe Ton h&ouml;her.<br>"
      "<b>Tipp:</b> Bei der Prime hörst du nur einen Ton, bei der Oktave zwei, die fast zu einem verschmelzen.",
      "Unison, fifth, octave",
      "<b>Aim:</b> The three purest sounds: same note, fifth and octave, upwards in C major. The fifth "
      "sounds open and hollow, the octave like the same note higher up.<br><b>Tip:</b> The unison is a single note; the two notes of the octave nearly merge into one.",
      Taster="|1|10|17|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Oktave=0),
    # 3
    L(2, "Große und kleine Terz",
      "<b>Ziel:</b> Die gro&szlig;e Terz klingt hell wie der Anfang eines Dur-Dreiklangs, die kleine "
      "Terz dunkler wie Moll. Beide werden aufw&auml;rts in C-Dur gespielt.<br>"
      "<b>Tipp:</b> Ergänze im Kopf die Quinte darüber: klingt der Dreiklang hell, war es die große Terz, klingt er dunkel, die kleine.",
      "Major and minor third",
      "<b>Aim:</b> The major third sounds bright like the start of a major chord, the minor third darker "
      "like minor. Both are played upwards in C major.<br><b>Tip:</b> Add the fifth above in your head: a bright triad means a major third, a dark one a minor third.",
      Taster="|5|6|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Oktave=0, Richtung=UP),
    # 4
    L(2, "Quarte und Quinte",
      "<b>Ziel:</b> Quarte und Quinte klingen beide offen. Eselsbr&uuml;cke aufw&auml;rts: die Quarte wie "
      "ein Hochzeitsmarsch-Anfang, die Quinte wie der Beginn von &bdquo;Morgen kommt der Weihnachtsmann&ldquo;. "
      "Aufw&auml;rts und abw&auml;rts in C-Dur.<br><b>Tipp:</b> Die Eselsbrücken gelten aufwärts; abwärts singst du den tieferen Ton nach und steigst in Gedanken zum höheren auf.",
      "Fourth and fifth",
      "<b>Aim:</b> Fourth and fifth both sound open. Memory aid upwards: the fourth opens &quot;Here Comes "
      "the Bride&quot;, the fifth opens &quot;Twinkle, Twinkle&quot;. Upwards and downwards in C major.<br>"
      "<b>Tip:</b> The memory aids work upwards; downwards, sing the lower note and climb to the upper one in your head.",
      Taster="|8|10|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Oktave=0, Richtung=UP_AND_DOWN),
    # 5
    L(2, "Große und kleine Sekunde",
      "<b>Ziel:</b> Ganzton oder Halbton? Die kleine Sekunde reibt scharf, die gro&szlig;e klingt wie "
      "ein normaler Tonleiterschritt. Aufw&auml;rts und abw&auml;rts in C-Dur.<br>"
      "<b>Tipp:</b> Mit <i>Hilfe</i> spielt Kelvo die Tonleiter zwischen den beiden T&ouml;nen.",
      "Major and minor second",
      "<b>Aim:</b> Whole step or half step? The minor second grates, the major second sounds like an "
      "ordinary scale step. Upwards and downwards in C major.<br><b>Tip:</b> <i>Help</i> plays the scale "
      "between the two notes.",
      Taster="|2|3|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Oktave=0, Richtung=UP_AND_DOWN),
    # 6
    L(2, "Große und kleine Sexte",
      "<b>Ziel:</b> Sexten klingen weich und weit. Die gro&szlig;e Sexte kennst du vom Anfang von "
      "&bdquo;Ein Prosit&ldquo;, die kleine klingt sehnsuchtsvoller. Aufw&auml;rts in C-Dur.<br>"
      "<b>Tipp:</b> Liegt der obere Ton einen Halbton über der Quinte, ist es die kleine, einen Ganzton darüber die große Sexte.",
      "Major and minor sixth",
      "<b>Aim:</b> Sixths sound soft and wide. The major sixth opens &quot;My Bonnie&quot;, the minor sixth "
      "sounds more longing. Upwards in C major.<br><b>Tip:</b> If the upper note lies a half step above the fifth it is the minor sixth, a whole step above the major sixth.",
      Taster="|11|12|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Oktave=0, Richtung=UP),
    # 7
    L(2, "Terz, Quarte, Quinte",
      "<b>Ziel:</b> Vier Intervalle gemischt, aufw&auml;rts und abw&auml;rts, in C-, F- oder G-Dur. "
      "Hier wiederholst du, was du in den letzten &Uuml;bungen gelernt hast.<br>"
      "<b>Tipp:</b> Ordne zuerst nach der Größe: Terzen sind eng, die Quinte ist weit, die Quarte liegt dazwischen.",
      "Third, fourth, fifth",
      "<b>Aim:</b> Four intervals mixed, upwards and downwards, in C, F or G major. A review of the last "
      "exercises.<br><b>Tip:</b> Sort by size first: thirds are narrow, the fifth is wide, the fourth lies between.",
      Taster="|5|6|8|10|", Scala1="0|5|7", Scala2=MAJOR, Scala3=MAJOR, Richtung=UP_AND_DOWN),
    # 8
    L(3, "Große und kleine Septime",
      "<b>Ziel:</b> Septimen aufw&auml;rts in C-Dur, dazu die Oktave als Vergleich. Die gro&szlig;e "
      "Septime liegt nur einen Halbton unter der Oktave und reibt sich an ihr, die kleine Septime "
      "klingt wie ein Dominantseptakkord ohne Mitte.<br><b>Tipp:</b> Denke die Septime als Oktave minus einen Schritt: fehlt ein Halbton, ist es die große, fehlt ein Ganzton, die kleine.",
      "Major and minor seventh",
      "<b>Aim:</b> Sevenths upwards in C major, with the octave for comparison. The major seventh lies a "
      "half step below the octave and clashes with it, the minor seventh sounds like a dominant seventh "
      "chord without its middle.<br><b>Tip:</b> Think of a seventh as an octave minus a step: a half step short is the major seventh, a whole step short the minor.",
      Taster="|14|15|17|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Richtung=UP),
    # 9
    L(3, "Der Tritonus",
      "<b>Ziel:</b> Der Tritonus teilt die Oktave genau in der Mitte und klingt unruhig. Hier "
      "unterscheidest du ihn von Quarte und Quinte, in Dur-Tonleitern aller Tonarten.<br>"
      "<b>Tipp:</b> Der Tritonus liegt genau zwischen Quarte und Quinte: klingt ein Intervall weder offen noch ruhig, ist er es.",
      "The tritone",
      "<b>Aim:</b> The tritone splits the octave exactly in half and sounds restless. Tell it from the "
      "fourth and the fifth, in major scales of every key.<br><b>Tip:</b> The tritone lies exactly between fourth and fifth: if an interval sounds neither open nor at rest, it is the tritone.",
      Taster="|8|9|10|", Scala1=ALL_KEYS, Scala2=MAJOR, Scala3=MAJOR, Richtung=UP_AND_DOWN),
    # 10
    L(3, "Intervalle in a-Moll",
      "<b>Ziel:</b> Sekunden, Terzen, Quarten, Quinten und Sexten in nat&uuml;rlichem a-Moll, "
      "aufw&auml;rts und abw&auml;rts.<br><b>Tipp:</b> Mit der rechten Maustaste auf einen Antwortknopf "
      "h&ouml;rst du dir ein Intervall zum Vergleich an, das kostet einen Punkt.",
      "Intervals in A minor",
      "<b>Aim:</b> Seconds, thirds, fourths, fifths and sixths in natural A minor, upwards and "
      "downwards.<br><b>Tip:</b> A right click on an answer button plays that interval for comparison; "
      "it costs one credit.",
      Taster="|2|3|5|6|8|10|11|12|", Scala1="9", Scala2=MINOR, Scala3=MINOR, Richtung=UP_AND_DOWN),
    # 11
    L(3, "Intervalle vom Grundton",
      "<b>Ziel:</b> Jedes Intervall beginnt auf dem Grundton einer Dur-Tonleiter und steigt zu einer "
      "ihrer Stufen, in allen Tonarten. Sekunden, Terzen und Sexten beantwortest du mit den "
      "Sammelkn&ouml;pfen, die Septimen genau.<br><b>Tipp:</b> Da der untere Ton immer der Grundton ist, kannst du die Tonleiter von ihm aus mitsingen und die Stufen zählen.",
      "Intervals from the key note",
      "<b>Aim:</b> Every interval starts on the key note of a major scale and rises to one of its degrees, "
      "in every key. Seconds, thirds and sixths are answered with the combined buttons, sevenths "
      "exactly.<br><b>Tip:</b> The lower note is always the key note, so you can sing the scale up from it and count the degrees.",
      Taster="1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|17|", Scala1=ALL_KEYS, Scala2="0", Scala3="0|2|4|5|7|9|11|",
      Richtung=UP),
    # 12
    L(4, "Alle Intervalle in Dur, aufwärts",
      "<b>Ziel:</b> Alle Intervalle von der Prime bis zur Oktave zwischen beliebigen T&ouml;nen einer "
      "Dur-Tonleiter, aufw&auml;rts, in jeder Tonart.<br><b>Tipp:</b> Kleine Intervalle erkennst du am Schritt, große am Abstand zur Oktave; dazwischen bleiben Quarte, Tritonus und Quinte.",
      Taster=ALL_SINGLE_INTERVALS, Scala1=ALL_KEYS, Scala2=MAJOR, Scala3=MAJOR),
    # 13
    L(4, "Alle Intervalle in Dur, abwärts",
      "<b>Ziel:</b> Dieselben Intervalle abw&auml;rts. Abw&auml;rts klingen viele Intervalle "
      "ungewohnt: singe den oberen Ton und steige in Gedanken die Tonleiter hinab.<br>"
      "<b>Tipp:</b> Beginne mit den Intervallen, die du aufwärts sicher kennst, und vergleiche jedes neue mit ihnen.",
      Taster=ALL_SINGLE_INTERVALS, Scala1=ALL_KEYS, Scala2=MAJOR, Scala3=MAJOR, Richtung=DOWN),
    # 14
    L(4, "Zusammenklänge in Dur",
      "<b>Ziel:</b> Beide T&ouml;ne erklingen gleichzeitig. Terzen und Sexten verschmelzen weich, Quarten "
      "und Quinten klingen leer. In Dur-Tonleitern aller Tonarten.<br>"
      "<b>Tipp:</b> Summe den tieferen Ton mit und hebe den höheren im Kopf davon ab: so wird aus dem Zusammenklang ein Schritt.",
      Taster="|5|6|8|10|11|12|", Scala1=ALL_KEYS, Scala2=MAJOR, Scala3=MAJOR, Richtung=TOGETHER),
    # 15
    L(4, "Alle Intervalle in Moll",
      "<b>Ziel:</b> Alle Intervalle zwischen den T&ouml;nen einer nat&uuml;rlichen Moll-Tonleiter, "
      "aufw&auml;rts und abw&auml;rts, in jeder Tonart.<br><b>Tipp:</b> In Moll klingen die Intervalle wie in Dur; anders ist nur, zwischen welchen Stufen sie liegen.",
      Taster=ALL_SINGLE_INTERVALS, Scala1=ALL_KEYS, Scala2=MINOR, Scala3=MINOR, Richtung=UP_AND_DOWN),
    # 16
    L(4, "Chromatisch bis zur Quinte",
      "<b>Ziel:</b> Kleine und gro&szlig;e Sekunde, Terzen, Quarte, Tritonus und Quinte zwischen "
      "beliebigen T&ouml;nen, aufw&auml;rts. Keine Tonart hilft mehr, nur dein Intervallgeh&ouml;r.<br>"
      "<b>Tipp:</b> Lege dir für jedes Intervall einen Liedanfang zurecht; ohne Tonart sind das deine sichersten Anhaltspunkte.",
      Taster="|2|3|5|6|8|9|10|", Scala1=ALL_KEYS, Scala2=CHROMATIC, Scala3=CHROMATIC),
    # 17
    L(4, "Pentatonische Intervalle",
      "<b>Ziel:</b> Alle Intervalle, die in der Pentatonik vorkommen, von der gro&szlig;en Sekunde bis "
      "zur kleinen Septime, aufw&auml;rts und abw&auml;rts in jeder Tonart.<br>"
      "<b>Tipp:</b> Die Pentatonik kennt keinen Halbton, also weder kleine Sekunde noch große Septime: das grenzt die Antworten ein.",
      Taster="|3|5|6|8|10|11|12|14|", Scala1=ALL_KEYS, Scala2=PENTATONIC, Scala3=PENTATONIC, Richtung=UP_AND_DOWN),
    # 18
    L(5, "Alle Intervalle, aufwärts",
      "<b>Ziel:</b> Alle Intervalle bis zur Oktave zwischen beliebigen T&ouml;nen, aufw&auml;rts.<br>"
      "<b>Tipp:</b> Wenn du unsicher bist, hilft <i>Hilfe</i>: Kelvo f&uuml;llt den Abstand mit einer "
      "Tonleiter, deren Schritte du z&auml;hlen kannst.",
      Taster=ALL_SINGLE_INTERVALS, Scala1=ALL_KEYS, Scala2=CHROMATIC, Scala3=CHROMATIC, Richtung=UP),
    # 19
    L(5, "Alle Intervalle, abwärts",
      "<b>Ziel:</b> Alle Intervalle bis zur Oktave zwischen beliebigen T&ouml;nen, abw&auml;rts.<br>"
      "<b>Tipp:</b> Singe den oberen Ton nach und steige in Gedanken die chromatische Tonleiter hinab, bis du den unteren erreichst.",
      Taster=ALL_SINGLE_INTERVALS, Scala1=ALL_KEYS, Scala2=CHROMATIC, Scala3=CHROMATIC, Richtung=DOWN),
    # 20
    L(5, "Alle Intervalle, gleichzeitig",
      "<b>Ziel:</b> Alle Intervalle bis zur Oktave als Zusammenklang. Achte auf Reibung und "
      "Verschmelzung: Sekunden und Septimen reiben, Terzen und Sexten verschmelzen.<br>"
      "<b>Tipp:</b> Höre zuerst, ob der Klang reibt oder verschmilzt; damit bleibt jeweils nur noch die Hälfte der Antworten.",
      Taster=ALL_SINGLE_INTERVALS, Scala1=ALL_KEYS, Scala2=CHROMATIC, Scala3=CHROMATIC, Richtung=TOGETHER),
    # 21
    L(5, "Alle Intervalle, auf und ab",
      "<b>Ziel:</b> Alle Intervalle bis zur Oktave, jede Frage zuf&auml;llig aufw&auml;rts oder "
      "abw&auml;rts.<br><b>Tipp:</b> Achte zuerst auf die Richtung, dann auf die Größe: zwei Fragen nacheinander sind leichter als eine doppelte.",
      Taster=ALL_SINGLE_INTERVALS, Scala1=ALL_KEYS, Scala2=CHROMATIC, Scala3=CHROMATIC, Richtung=UP_AND_DOWN),
    # 22
    L(5, "Alles gemischt",
      "<b>Ziel:</b> Die Abschluss&uuml;bung: alle Intervalle, jede Frage zuf&auml;llig aufw&auml;rts, "
      "abw&auml;rts oder gleichzeitig.<br><b>Tipp:</b> Versuche auch das <i>Diktat</i>: Kelvo nennt das "
      "Intervall, du spielst es.",
      Taster=ALL_SINGLE_INTERVALS, Scala1=ALL_KEYS, Scala2=CHROMATIC, Scala3=CHROMATIC, Richtung=RANDOM),
]

CHORDS = [
    # 1
    L(1, "Dur oder Moll?",
      "<b>Ziel:</b> Der erste Schritt der Akkordlehre: Dur klingt hell, Moll dunkel. Kelvo spielt die "
      "Dreikl&auml;nge der C-Dur-Tonleiter von oben nach unten gebrochen, &uuml;ber einem tiefen Basston.<br>"
      "<b>So geht's:</b> " + DE_CHORD_HOW,
      "Major or minor?",
      "<b>Aim:</b> The first step in chords: major sounds bright, minor dark. Kelvo plays the triads of "
      "the C major scale broken from the top down, over a low bass note.<br><b>How:</b> " + EN_CHORD_HOW,
      Taster="1|6|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Oktave=0, Richtung=DOWN),
    # 2
    L(2, "Dur oder Moll, zusammen",
      "<b>Ziel:</b> Dur und Moll, nun als Zusammenklang in Dur-Tonleitern aller Tonarten. H&ouml;re auf "
      "die Farbe des ganzen Klangs, nicht auf einzelne T&ouml;ne.<br><b>Tipp:</b> Summe nach dem Akkord den mittleren Ton: liegt er nah am tiefsten, ist es Moll, liegt er weiter weg, Dur.",
      "Major or minor, together",
      "<b>Aim:</b> Major and minor, now sounding together, in major scales of every key. Listen to the "
      "colour of the whole sound rather than to single notes.<br><b>Tip:</b> Hum the middle note after the chord: close to the lowest note means minor, further away major.",
      Taster="|1|6|", Scala1=ALL_KEYS, Scala2=MAJOR, Scala3=MAJOR, Oktave=0, Richtung=TOGETHER),
    # 3
    L(2, "Dur, Moll, vermindert",
      "<b>Ziel:</b> Zu Dur und Moll kommt der verminderte Dreiklang der siebten Stufe, H-D-F in C-Dur. "
      "Er besteht aus zwei kleinen Terzen und klingt gespannt.<br><b>Tipp:</b> Dem verminderten Dreiklang fehlt die reine Quinte; vermisst du den ruhigen Rahmen des Akkords, ist er es.",
      "Major, minor, diminished",
      "<b>Aim:</b> To major and minor comes the diminished triad of the seventh degree, B-D-F in C major. "
      "It is built from two minor thirds and sounds tense.<br><b>Tip:</b> The diminished triad lacks the perfect fifth; if the chord has no calm frame, it is the diminished one.",
      Taster="|1|6|9|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Oktave=0, Richtung=UP_AND_DOWN),
    # 4
    L(2, "Der Quartvorhalt",
      "<b>Ziel:</b> Im sus4-Akkord ersetzt die Quarte die Terz: der Klang schwebt und will sich "
      "aufl&ouml;sen. Unterscheide ihn von Dur und Moll, aufw&auml;rts gebrochen in C-Dur.<br>"
      "<b>Tipp:</b> sus4 klingt weder hell noch dunkel: hörst du keine Terz heraus, ist es der Vorhalt.",
      "The suspended fourth",
      "<b>Aim:</b> In the sus4 chord the fourth replaces the third: the sound floats and wants to resolve. "
      "Tell it from major and minor, broken upwards in C major.<br><b>Tip:</b> sus4 sounds neither bright nor dark: if you cannot hear a third, it is the suspension.",
      Taster="|1|6|12|", Scala1="0", Scala2=MAJOR, Scala3=MAJOR, Oktave=0, Richtung=UP),
    # 5
    L(3, "Die vier Dreiklänge",
      "<b>Ziel:</b> Dur, Moll, vermindert und &uuml;berm&auml;&szlig;ig auf dem Grundton jeder Tonart. "
      "Der &uuml;berm&auml;&szlig;ige Dreiklang aus zwei gro&szlig;en Terzen klingt offen und fremd.<br>"
      "<b>Tipp:</b> <i>Hilfe</i> spielt die Akkordt&ouml;ne paarweise, dann den ganzen Akkord.",
      "The four triads",
      "<b>Aim:</b> Major, minor, diminished and augmented on the key note of every key. The augmented "
      "triad, two major thirds, sounds open and strange.<br><b>Tip:</b> <i>Help</i> plays the chord tones "
      "in pairs, then the whole chord.",
      Taster="|1|6|9|11|", Scala1=ALL_KEYS, Scala2="0", Scala3=CHROMATIC, Richtung=UP_AND_DOWN),
    # 6
    L(3, "Der Dominantseptakkord",
      "<b>Ziel:</b> Der Dur-Dreiklang mit kleiner Septime (Knopf <i>Dominantsept</i>) dr&auml;ngt zur Tonika. Unterscheide "
      "ihn vom Dur- und Moll-Dreiklang und vom Moll-Septakkord, aufw&auml;rts gebrochen in C-, F- oder "
      "G-Dur.<br><b>Tipp:</b> Frage zuerst: Drei- oder Vierklang? Dann: Dur oder Moll? Zwei Fragen nacheinander führen sicher zur Antwort.",
      "The dominant seventh",
      "<b>Aim:</b> The major triad with a minor seventh (the button <i>7</i>) pulls towards the tonic. Tell it from "
      "the major and minor triads and the minor seventh chord, broken upwards in C, F or G major.<br>"
      "<b>Tip:</b> Ask first: three notes or four? Then: major or minor? Two questions in turn lead to the answer.",
      Taster="|1|3|6|8|", Scala1="0|5|7", Scala2=MAJOR, Scala3=MAJOR, Richtung=UP),
    # 7
    L(3, "Sixte ajoutée",
      "<b>Ziel:</b> Dur- und Moll-Dreiklang mit hinzugef&uuml;gter gro&szlig;er Sexte (Dur6, Moll6), "
      "wie im Swing und in der Filmmusik, neben den einfachen Dreikl&auml;ngen. In C- und G-Dur.<br>"
      "<b>Tipp:</b> Anders als die Septime klingt die Sexte weich und will sich nicht auflösen: der Akkord bleibt ruhig stehen.",
      "Added sixth",
      "<b>Aim:</b> Major and minor triads with an added major sixth (Maj6, Min6), as in swing and film "
      "music, beside the plain triads. In C and G major.<br><b>Tip:</b> Unlike the seventh, the added sixth sounds soft and needs no resolution: the chord stays at rest.",
      Taster="|1|2|6|7|", Scala1="0|7", Scala2=MAJOR, Scala3=MAJOR, Richtung=UP_AND_DOWN),
    # 8
    L(4, "Vierklänge",
      "<b>Ziel:</b> Die vier wichtigsten Septakkorde auf dem Grundton jeder Tonart: Dominantsept, Maj7, "
      "Moll7 und dim7, aufw&auml;rts gebrochen.<br><b>Tipp:</b> H&ouml;re zuerst auf den Dreiklang, "
      "dann auf die Septime dar&uuml;ber.",
      Taster="|3|4|8|10|", Scala1=ALL_KEYS, Scala2="0", Scala3=CHROMATIC, Richtung=UP),
    # 9
    L(4, "Dreiklänge als Zusammenklang",
      "<b>Ziel:</b> Die vier Dreikl&auml;nge und der sus4-Akkord, alle T&ouml;ne gleichzeitig, auf dem "
      "Grundton jeder Tonart.<br><b>Tipp:</b> Ordne nach der Quinte: rein bei Dur, Moll und sus4, vermindert oder übermäßig bei den beiden anderen.",
      Taster="|1|6|9|11|12|", Scala1=ALL_KEYS, Scala2="0", Scala3=CHROMATIC, Richtung=TOGETHER),
    # 10
    L(5, "Alle Akkorde, gebrochen",
      "<b>Ziel:</b> Alle dreizehn Akkorde von Dur bis Tristan auf dem Grundton jeder Tonart, "
      "aufw&auml;rts gebrochen.<br><b>Tipp:</b> Beginne mit dem untersten Intervall: große oder kleine Terz, Sekunde oder Quarte? Damit fallen die meisten Akkorde schon weg.",
      Taster=ALL_CHORDS, Scala1=ALL_KEYS, Scala2="0", Scala3=CHROMATIC),
    # 11
    L(5, "Alle Akkorde, zusammen",
      "<b>Ziel:</b> Alle dreizehn Akkorde als Zusammenklang. Die schwerste Form: kein Ton kommt allein.<br>"
      "<b>Tipp:</b> Mit <i>Hilfe</i> h&ouml;rst du die T&ouml;ne paarweise nacheinander.",
      Taster=ALL_CHORDS, Scala1=ALL_KEYS, Scala2="0", Scala3=CHROMATIC, Richtung=TOGETHER),
    # 12
    L(2, "Akkorde der Dur-Tonleiter",
      "<b>Ziel:</b> Die Akkorde, die sich aus den Tönen einer Dur-Tonleiter bilden lassen: Dur, Moll und "
      "vermindert, Dur6 und Moll6, Dominantsept, Maj7 und Moll7, add9 und sus4, in jeder Tonart, gebrochen "
      "auf- oder abwärts. Ein Überblick, auf den du immer wieder zurückkommen kannst.<br>"
      "<b>Gut zu wissen:</b> Der Knopf dim7 ist aktiv, bleibt aber ohne Frage: kein verminderter "
      "Septakkord passt in eine Dur-Tonleiter, denn ihr fehlt die kleine Sexte.",
      Taster="|1|2|3|4|5|6|7|8|9|10|12|", Scala1=ALL_KEYS, Scala2="0|2|4|5|7|9|11", Scala3="0|2|4|5|7|9|11",
      Richtung=UP_AND_DOWN),
    # 13
    L(5, "Akkorde in harmonischem Moll",
      "<b>Ziel:</b> Die Akkorde des harmonischen Molls: Dur, Moll, vermindert, der "
      "&uuml;berm&auml;&szlig;ige Dreiklang der dritten Stufe und der verminderte Septakkord, in jeder "
      "Tonart.<br><b>Tipp:</b> Der übermäßige Dreiklang und der verminderte Septakkord teilen die Oktave in gleiche Teile: sie klingen in jeder Lage gleich.",
      Taster="|1|6|9|10|11|", Scala1=ALL_KEYS, Scala2=HARMONIC_MINOR, Scala3=HARMONIC_MINOR, Richtung=UP_AND_DOWN),
    # 14
    L(5, "Alles gemischt",
      "<b>Ziel:</b> Die Abschluss&uuml;bung: alle Akkorde auf jedem Ton, jede Frage zuf&auml;llig "
      "aufw&auml;rts, abw&auml;rts oder gleichzeitig gespielt.<br><b>Tipp:</b> Erkenne zuerst die Spielweise, gebrochen oder zusammen, und gehe dann vor wie in den früheren Übungen.",
      Taster=ALL_CHORDS, Scala1=ALL_KEYS, Scala2=CHROMATIC, Scala3=CHROMATIC, Richtung=RANDOM),
]

THEMES = [("Melodie", MELODIES), ("Intervall", INTERVALS), ("Akkord", CHORDS)]
# The first set holds the first lessons of each theme.
FIRST_SET = {"Melodie": 7, "Intervall": 11, "Akkord": 7}
# The first set's levels rank its lessons among themselves, from 1 to 5, so that each level filter of
# the browser lists some of them; the full set, which goes much further, files the same lessons lower.
FIRST_SET_LEVELS = {"Melodie": [1, 1, 2, 2, 3, 4, 5], "Intervall": [1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5],
                    "Akkord": [1, 2, 2, 3, 4, 4, 5]}
# Lessons per level 1..5 in the full set.
LEVEL_COUNTS = {"Melodie": [4, 8, 6, 4, 2], "Intervall": [2, 5, 4, 6, 5], "Akkord": [1, 4, 3, 2, 4]}
# The order of the theme keys follows the standard set's rows; Beschreibung closes a section, as the
# wizard writes it.
THEME_KEYS = {"Melodie": ["Anzahl", "Shuffle", "Schnell"], "Intervall": ["Oktave", "Richtung"],
              "Akkord": ["Oktave", "Richtung"]}


def bar_list(text):
    """The set of integers of a bar list, as the lesson loaders read it (empty fields skipped)."""
    values = set()
    for field in text.split("|"):
        if field == "":
            continue
        digits = ""
        for ch in field.lstrip(" \t\r\n\v\f"):
            if not ch.isdigit():
                break
            digits += ch
        values.add(int(digits) if digits else 0)
    return values


def interval_lesson_playable(lesson):
    keys = lesson["keys"]
    allowed = {INTERVAL_OF_BUTTON[b] for b in bar_list(keys["Taster"]) if b in INTERVAL_OF_BUTTON}
    row2, row3 = bar_list(keys["Scala2"]), bar_list(keys["Scala3"])
    method = keys.get("Richtung", 0)
    directions = {0: [1], 1: [-1], 2: [1], 3: [1, -1], 4: [1, -1]}[method]
    # Every direction the method can draw must find a question, or the chooser loops.
    return all(any((p + d * z) % 12 in row3 for p in row2 for z in allowed) for d in directions)


def chord_lesson_playable(lesson):
    keys = lesson["keys"]
    chords = [CHORD_TONES[b - 1] for b in bar_list(keys["Taster"]) if 1 <= b <= 13]
    row2, row3 = bar_list(keys["Scala2"]), bar_list(keys["Scala3"])
    return any(all((p + t) % 12 in row3 for t in tones) for p in row2 for tones in chords)


def melody_lesson_playable(lesson):
    """No melody can get stuck: from every note that can be reached there is a next note."""
    keys = lesson["keys"]
    steps = {INTERVAL_OF_BUTTON[b] for b in bar_list(keys["Taster"]) if b in INTERVAL_OF_BUTTON}
    row2, row3 = bar_list(keys["Scala2"]), bar_list(keys["Scala3"])
    if not steps or not row2 or not (2 <= keys["Anzahl"] <= 18):
        return False
    for key in bar_list(keys["Scala1"]):
        todo = [p + 12 for p in row2]
        seen = set(todo)
        while todo:
            note = todo.pop()
            nexts = [note + d * s for s in steps for d in (1, -1)
                     if (note + d * s) % 12 in row3 and 9 <= note + d * s + key <= 35]
            if not nexts:
                return False
            for n in nexts:
                if n not in seen:
                    seen.add(n)
                    todo.append(n)
    return True


def allowed_steps(keys):
    return {INTERVAL_OF_BUTTON[b] for b in bar_list(keys["Taster"]) if b in INTERVAL_OF_BUTTON}


def can_ask_step(theme, keys, step, between_neighbours=False):
    """Can the lesson ask this step? Melodies: it is allowed and joins two notes of the further notes'
    scale; intervals: it is allowed and leads from a first note to a further note in a direction the
    method plays. between_neighbours asks for two neighbouring degrees of that scale (the augmented
    second of harmonic minor is a step of the scale, not a leap over a degree)."""
    if step not in allowed_steps(keys):
        return False
    row2, row3 = bar_list(keys["Scala2"]), bar_list(keys["Scala3"])
    if theme == "Melodie":
        starts, directions = row3, (1, -1)
    else:
        starts = row2
        directions = {0: (1,), 1: (-1,), 2: (1,), 3: (1, -1), 4: (1, -1)}[keys.get("Richtung", 0)]
    for p in starts:
        for d in directions:
            q = (p + d * step) % 12
            if q not in row3:
                continue
            low = p if d > 0 else q
            if between_neighbours and any((low + k) % 12 in row3 for k in range(1, step)):
                continue
            return True
    return False


def can_ask_chord(keys, chord):
    if chord + 1 not in bar_list(keys["Taster"]):
        return False
    row2, row3 = bar_list(keys["Scala2"]), bar_list(keys["Scala3"])
    return any(all((p + t) % 12 in row3 for t in CHORD_TONES[chord]) for p in row2)


def asks_every_interval(theme, keys):
    """Every interval from 1 to 11 semitones that leads from a first note to a further note, in a
    direction the method plays, is allowed (unison and octave are always formed, so a lesson bounds
    them itself)."""
    row2, row3 = bar_list(keys["Scala2"]), bar_list(keys["Scala3"])
    directions = {0: (1,), 1: (-1,), 2: (1,), 3: (1, -1), 4: (1, -1)}[keys.get("Richtung", 0)]
    formed = {z for z in range(1, 12) for p in row2 for d in directions if (p + d * z) % 12 in row3}
    return formed <= allowed_steps(keys)


def asks_every_chord(keys):
    """Every chord whose tones fit the further notes' scale over an allowed root is allowed."""
    row2, row3 = bar_list(keys["Scala2"]), bar_list(keys["Scala3"])
    fits = {c for c, tones in enumerate(CHORD_TONES) if any(all((p + t) % 12 in row3 for t in tones) for p in row2)}
    return fits <= {b - 1 for b in bar_list(keys["Taster"]) if 1 <= b <= 13}


# What a description promises, by the words that name it (German as stored, with entities, and
# English). A mention right after a negation ("kein verminderter Septakkord") promises nothing.
UML = "(?:&uuml;|ü)berm(?:&auml;|ä)(?:&szlig;|ß)ig"
PROMISES = [
    (UML + r"e[nrs]? Sekund|augmented second", ("Melodie", "Intervall"),
     lambda theme, keys: can_ask_step(theme, keys, 3, between_neighbours=True), "the augmented second"),
    (r"Tritonus|Tritoni|tritone", ("Melodie", "Intervall"),
     lambda theme, keys: can_ask_step(theme, keys, 6), "the tritone"),
    (r"verminderte[nr]? Septakkord|diminished seventh", ("Akkord",),
     lambda theme, keys: can_ask_chord(keys, 9), "the diminished seventh chord"),
    (UML + r"e[nr]? Dreiklang|augmented triad", ("Akkord",),
     lambda theme, keys: can_ask_chord(keys, 10), "the augmented triad"),
    # "All intervals" (of a scale, up to a bound the lesson sets by its buttons), "all chords" and the
    # chords a scale's notes build promise every one its notes can form.
    (r"\b[Aa]lle Intervalle\b|\b[Aa]ll (?:the )?intervals\b", ("Intervall",), asks_every_interval,
     "every interval its notes form"),
    (r"\b[Aa]lle (?:dreizehn )?Akkorde\b|\b[Aa]ll (?:thirteen )?chords\b|Akkorde, die sich aus den T", ("Akkord",),
     lambda theme, keys: asks_every_chord(keys), "every chord its notes form"),
]
NEGATION = re.compile(r"\b(kein\w*|nie|nicht|ohne|no|never|not|without)\b[^.:;]{0,12}$", re.I)


def broken_promises(theme, lesson):
    broken = []
    for text in (lesson["desc_de"], lesson["desc_en"] or ""):
        for pattern, themes, can_ask, what in PROMISES:
            if theme not in themes:
                continue
            for m in re.finditer(pattern, text):
                if NEGATION.search(text[max(0, m.start() - 40):m.start()]):
                    continue
                if not can_ask(theme, lesson["keys"]) and what not in broken:
                    broken.append(what)
    return broken


def check(theme, number, lesson):
    keys = lesson["keys"]
    where = "%s %d" % (theme, number)
    for text in (lesson["name_de"], lesson["desc_de"], lesson["name_en"] or "", lesson["desc_en"] or ""):
        for bad in ("[", "{", "\r", "\n"):
            if bad in text:
                raise SystemExit("%s: text holds %r" % (where, bad))
    # German texts quote with „…“, never with straight quotes.
    for text in (lesson["name_de"], lesson["desc_de"]):
        if '"' in text or "&quot;" in text:
            raise SystemExit("%s: German text quotes with straight quotation marks" % where)
    for field in ("Taster", "Scala1", "Scala2", "Scala3"):
        values = bar_list(keys[field])
        limit = 13 if (field == "Taster" and theme == "Akkord") else (17 if field == "Taster" else 11)
        low = 1 if field == "Taster" else 0
        if not values or min(values) < low or max(values) > limit:
            raise SystemExit("%s: %s out of range" % (where, field))
    if "Richtung" in keys and keys["Richtung"] not in range(5):
        raise SystemExit(where + ": Richtung out of range")
    playable = {"Melodie": melody_lesson_playable, "Intervall": interval_lesson_playable,
                "Akkord": chord_lesson_playable}[theme](lesson)
    if not playable:
        raise SystemExit(where + ": no question possible")
    for what in broken_promises(theme, lesson):
        raise SystemExit("%s: the description promises %s, which the lesson cannot ask" % (where, what))


def check_paragraphs_unique(themes, lang):
    """Each description is written for its lesson: no paragraph repeats another lesson's."""
    seen = {}
    for theme, lessons in themes:
        for number, lesson in enumerate(lessons, 1):
            text = lesson["desc_" + lang]
            if not text:
                continue
            for paragraph in text.split("<br>"):
                where = "%s %d" % (theme, number)
                if paragraph in seen and seen[paragraph] != where:
                    raise SystemExit("%s repeats a paragraph of %s (%s): %s..." % (where, seen[paragraph], lang,
                                                                                  paragraph[:50]))
                seen[paragraph] = where


def as_html(text):
    """Umlauts, ß and typographic quotes as HTML entities."""
    return "".join(c if ord(c) < 128 else "&%s;" % html.entities.codepoint2name[ord(c)] for c in text)


def section(theme, number, lesson, english, level):
    keys = lesson["keys"]
    lines = ["[%s %d]" % (theme, number)]
    if level is not None:
        lines.append("Level=%d" % level)
    lines.append("Name=" + (lesson["name_en"] if english else lesson["name_de"]))
    for key in ("Taster", "Scala1", "Scala2", "Scala3"):
        lines.append("%s=%s" % (key, keys[key]))
    for key in THEME_KEYS[theme]:
        if key in keys:
            lines.append("%s=%d" % (key, keys[key]))
    lines.append("Beschreibung=" + as_html(lesson["desc_en"] if english else lesson["desc_de"]))
    return lines


def encode(lines, encoding, bom):
    data = "".join(line + "\r\n" for line in lines).encode(encoding)
    return (b"\xef\xbb\xbf" if bom else b"") + data


def check_all(themes):
    for theme, lessons in themes:
        counts = [sum(1 for l in lessons if l["level"] == lv) for lv in range(1, 6)]
        if counts != LEVEL_COUNTS[theme]:
            raise SystemExit("%s: level counts %s" % (theme, counts))
        for number, lesson in enumerate(lessons, 1):
            check(theme, number, lesson)
            if number <= FIRST_SET[theme] and not (lesson["name_en"] and lesson["desc_en"]):
                raise SystemExit("%s %d: first-set lesson without English text" % (theme, number))
        first_levels = FIRST_SET_LEVELS[theme]
        if len(first_levels) != FIRST_SET[theme] or first_levels != sorted(first_levels):
            raise SystemExit("%s: first-set levels %s" % (theme, first_levels))
    for lang in ("de", "en"):
        check_paragraphs_unique(themes, lang)


def self_test():
    """Each broken copy of a standard lesson must be rejected, and the standard set accepted."""
    import copy

    def lesson(theme, number, **changes):
        themes = copy.deepcopy(THEMES)
        for name, lessons in themes:
            if name == theme:
                target = lessons[number - 1]
                for key, value in changes.items():
                    if key in ("desc_de", "desc_en"):
                        target[key] = value
                    else:
                        target["keys"][key] = value
        return themes

    cases = [
        ("harmonic minor promising the augmented second with steps of 0 to 2 semitones only",
         lesson("Melodie", 17, Taster="1|2|3|"), "augmented second"),
        ("augmented second promised in natural minor, where 3 semitones only leap over a degree",
         lesson("Melodie", 17, Scala2=MINOR, Scala3=MINOR), "augmented second"),
        ("diminished seventh chord promised in a major scale",
         lesson("Akkord", 12, desc_de="<b>Ziel:</b> Auch der verminderte Septakkord kommt vor."),
         "diminished seventh"),
        ("tritone promised without its button", lesson("Intervall", 9, Taster="|8|10|"), "tritone"),
        ("all pentatonic intervals promised without the minor sixth",
         lesson("Intervall", 17, Taster="|3|5|6|8|10|12|14|"), "every interval"),
        ("the chords of a major scale promised without the major seventh chord",
         lesson("Akkord", 12, Taster="|1|2|3|5|6|7|8|9|10|12|"), "every chord"),
        ("a description copied from another lesson",
         lesson("Intervall", 3, desc_de=INTERVALS[1]["desc_de"]), "repeats a paragraph"),
        ("straight quotation marks in German", lesson("Melodie", 2, desc_de='Ein "Zitat".'), "quotation"),
    ]
    failures = 0
    for what, themes, expected in cases:
        try:
            check_all(themes)
            message = "accepted"
        except SystemExit as e:
            message = str(e)
        ok = expected in message
        failures += not ok
        print("%s  %s: %s" % ("ok  " if ok else "FAIL", what, message))
    check_all(THEMES)
    print("the standard sets pass")
    return 1 if failures else 0


def main():
    data_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
    data_dir = os.path.normpath(data_dir)
    if "--self-test" in sys.argv[1:]:
        return self_test()
    check_all(THEMES)

    full, first_de, first_en = [], [], []
    for theme, lessons in THEMES:
        for number, lesson in enumerate(lessons, 1):
            full += section(theme, number, lesson, False, lesson["level"]) + [""]
            if number <= FIRST_SET[theme]:
                level = FIRST_SET_LEVELS[theme][number - 1]
                first_de += section(theme, number, lesson, False, level) + [""]
                first_en += section(theme, number, lesson, True, level) + [""]

    files = {"LektionenVoll.ini.de": encode(full, "utf-8", True),
             "Lektionen.ini.de": encode(first_de, "iso-8859-1", False),
             "Lektionen.ini.en": encode(first_en, "ascii", False)}
    if "--check" in sys.argv[1:]:
        stale = []
        for name, data in files.items():
            with open(os.path.join(data_dir, name), "rb") as f:
                if f.read() != data:
                    stale.append(name)
        if stale:
            raise SystemExit("not what tools/lessons/make_lessons.py writes: " + ", ".join(stale))
        print("the lesson sets in %s are up to date" % data_dir)
        return 0
    for name, data in files.items():
        with open(os.path.join(data_dir, name), "wb") as f:
            f.write(data)
    print("wrote %d + %d + %d sections to %s" % (sum(len(l) for _, l in THEMES), sum(FIRST_SET.values()),
                                                   sum(FIRST_SET.values()), data_dir))


if __name__ == "__main__":
    sys.exit(main())
