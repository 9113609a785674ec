#!/usr/bin/python3
"""Writes data/GelieferteLektionen.txt: a fingerprint of every standard lesson that any version of
the program has shipped in its lesson sets.

A student's lesson file keeps the lessons an earlier version installed. When the German set is
copied over it, a lesson whose text matches none of the sets is taken for one the student changed
and kept under a new number; without the earlier texts every lesson a newer set changed (a level
added, a button more) would come back as a copy. The program takes a lesson as standard when its
fingerprint is in this file, and removes one found under a number of its theme that the set lacks:
a copy an earlier version kept.

The versions are every version of data/LektionenVoll.ini.de, data/Lektionen.ini.de and
data/Lektionen.ini.en in the git history, and the files in data/ as they are now. Fingerprints the
file already holds stay, so a clone with less history never forgets a lesson. Run it after
tools/lessons/make_lessons.py has changed a set, and commit the new fingerprints with the set.
After a change in how a fingerprint is made, delete the file first, in a clone with the whole
history: the fingerprints it held mean nothing any more.

    --check  write nothing; fail unless the file holds every lesson of every version found

A fingerprint is FNV-1a (64 bits) over the lesson's theme and text: the theme is the name between
the header's brackets without the number after its last blank ("Intervall " of "[Intervall 17]"),
or the whole name where it ends in no number; the text is every non-empty line after the header up
to the next header. The theme and each line are taken as UTF-8 where their bytes are valid UTF-8 and
as ISO-8859-1 where not, each followed by a line feed; all that encoded as UTF-8. Lines end at
CR LF, a lone LF or a lone CR, and a UTF-8 mark at the start is not part of the first line, as the
program reads them (lessons/std_sets.cpp, LessonFingerprint).
"""

import os
import re
import subprocess
import sys

SETS = ["data/LektionenVoll.ini.de", "data/Lektionen.ini.de", "data/Lektionen.ini.en"]
TABLE = "data/GelieferteLektionen.txt"
HEADER = """\
# Kelvo: the standard lessons of every lesson set any version has shipped, one fingerprint a line.
# Written by tools/lessons/shipped_lessons.py, which says how a fingerprint is made.
"""


def line_text(line):
    try:
        return line.decode("utf-8")
    except UnicodeDecodeError:
        return line.decode("iso-8859-1")


def theme(name):
    """The header's name without the number after its last blank (ASCII digits only), or all of it."""
    blank = name.rfind(" ")
    number = name[blank + 1:]
    if blank < 0 or not number or any(c < "0" or c > "9" for c in number):
        return name
    return name[:blank + 1]


def lesson_fingerprints(data):
    if data.startswith(b"\xfe\xff") or data.startswith(b"\xff\xfe"):
        raise SystemExit("a lesson set in UTF-16 is not expected")
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    lines = re.split(b"\r\n|\n|\r", data)
    texts, text = [], None
    for line in lines:
        if line.startswith(b"[") and b"]" in line:
            if text is not None:
                texts.append(text)
            text = theme(line_text(line[1:line.index(b"]")])) + "\n"
        elif text is not None and line:
            text += line_text(line) + "\n"
    if text is not None:
        texts.append(text)
    return {fnv1a64(t.encode("utf-8")) for t in texts}


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def git(root, *args):
    return subprocess.run(["git", "-C", root] + list(args), check=True, stdout=subprocess.PIPE).stdout


def versions(root):
    """Every version of the sets: (name, bytes), the history's first, then the files as they are."""
    found = []
    for path in SETS:
        # With --follow and --name-only each commit names the path the file had then.
        log = git(root, "log", "--follow", "--format=commit %H", "--name-only", "--", path).decode()
        commit = None
        for line in log.splitlines():
            if line.startswith("commit "):
                commit = line.split()[1]
            elif line.strip() and commit:
                try:
                    found.append(("%s:%s" % (commit[:7], line), git(root, "show", "%s:%s" % (commit, line))))
                except subprocess.CalledProcessError:
                    pass  # the commit that removed a file under this name
        with open(os.path.join(root, path), "rb") as f:
            found.append((path, f.read()))
    return found


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    table_path = os.path.join(root, TABLE)
    known = set()
    if os.path.exists(table_path):
        with open(table_path, encoding="ascii") as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#"):
                    known.add(int(line, 16))
    wanted = set(known)
    for name, data in versions(root):
        wanted |= lesson_fingerprints(data)
    if "--check" in sys.argv[1:]:
        missing = wanted - known
        if missing:
            raise SystemExit("%s lacks %d lessons; run tools/lessons/shipped_lessons.py" % (TABLE, len(missing)))
        print("%s knows all %d shipped lessons" % (TABLE, len(known)))
        return 0
    with open(table_path, "w", encoding="ascii", newline="\n") as f:
        f.write(HEADER)
        for h in sorted(wanted):
            f.write("%016x\n" % h)
    print("wrote %d fingerprints (%d new) to %s" % (len(wanted), len(wanted - known), TABLE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
