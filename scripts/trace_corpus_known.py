#!/usr/bin/env python3
"""Writes tests/unit/swf/script/SwfTraceCorpusKnown.h, the trace corpus test's table of known
differences, from a run of scripts/trace_corpus.py --failing (read on standard input): each
failing case with the first cause that the rules below find for it (what it needs of outside,
the missing library part its scripts name, else the kind of its first differing line). Causes
written by hand in the header for a case are kept."""

import os
import re
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(os.environ.get("LUMAVANT_TESTDATA",
                                     os.path.join(os.path.dirname(ROOT), "shared", "testdata")),
                      "swf-avm1")
HEADER = os.path.join(ROOT, "tests", "unit", "swf", "script", "SwfTraceCorpusKnown.h")

# Library parts the machine does not have yet, by a name the scripts use, most used first.
MISSING = [
    ("BitmapData", "BitmapData is missing"),
    ("XMLNode", "XML and XMLNode are missing"),
    ("XML", "XML and XMLNode are missing"),
    ("createTextField", "text fields differ (device text metrics, getTextExtent, scrolling)"),
    ("TextFormat", "text fields differ (device text metrics, getTextExtent, scrolling)"),
    ("htmlText", "htmlText differs (empty runs, paragraphs without multiline)"),
    ("StyleSheet", "TextField.StyleSheet is missing"),
    ("Selection", "focus differs (by mouse and keys, tab order of clips and buttons)"),
    ("Rectangle", "flash.geom is missing (Point, Rectangle, Matrix, ColorTransform, Transform)"),
    ("Point", "flash.geom is missing (Point, Rectangle, Matrix, ColorTransform, Transform)"),
    ("Matrix", "flash.geom is missing (Point, Rectangle, Matrix, ColorTransform, Transform)"),
    ("ColorTransform",
     "flash.geom is missing (Point, Rectangle, Matrix, ColorTransform, Transform)"),
    ("Transform", "flash.geom is missing (Point, Rectangle, Matrix, ColorTransform, Transform)"),
    ("filters", "flash.filters are missing"),
    ("TextSnapshot", "TextSnapshot is missing"),
    ("ASnative", "ASnative is missing"),
    ("capabilities", "System.capabilities is missing"),
    ("System", "System is missing"),
    ("getInstanceAtDepth", "MovieClip.getInstanceAtDepth is missing"),
    ("tabIndex", "tab order (tabIndex, tabEnabled) is missing"),
    ("Error", "Error is missing"),
    ("addProperty", "virtual properties (addProperty): recursion guards, __resolve, enumeration order"),
    ("watch", "Object.watch is missing"),
    ("AsBroadcaster", "AsBroadcaster is missing"),
]


def movie_bytes(case):
    data = open(os.path.join(CORPUS, case, "test.swf"), "rb").read()
    if data[:3] == b"CWS":
        try:
            data = data[:8] + zlib.decompressobj().decompress(data[8:])
        except zlib.error:
            pass
    return data


def names_in(data, name):
    return re.search(rb"(?<![A-Za-z0-9_])" + name.encode() + rb"\x00", data) is not None


def cause_of(case, row, detail):
    if row["needs_outside"] != "-":
        return f"uses {row['needs_outside']}: loading, the network or storage, never done here"
    data = movie_bytes(case)
    for name, cause in MISSING:
        if names_in(data, name):
            return cause
    m = re.match(r"line \d+: ours (.*), expected (.*)$", detail)
    ours, theirs = (m.group(1), m.group(2)) if m else ("", "")
    if "<exit" in ours or "<timeout" in ours:
        return "the player refused the movie or did not end"
    if ours == "'<end>'":
        return "our scripts print less: a script ends early or an event does not come"
    if theirs == "'<end>'":
        return "our scripts print more: an event or a script runs that should not"
    if "[type Function]" in theirs:
        return "functions print as [type Function]"
    if "_level0" in theirs or "_level0" in ours:
        return "clip target paths"
    if row["input"] != "-":
        return "mouse or key events differ"
    return "differs: " + detail[:150].replace("\\", "\\\\").replace('"', '\\"')


def main():
    lines = open(os.path.join(CORPUS, "cases.tsv"), encoding="utf-8").read().splitlines()
    heading = lines[0].split("\t")
    rows = {r["case"]: r for r in (dict(zip(heading, l.split("\t"))) for l in lines[1:] if l)}
    kept = {}
    if os.path.exists(HEADER):
        for case, cause, hand in re.findall(r'\{"([^"]+)",\s*"((?:[^"\\]|\\.)*)"\}(,\s*// by hand)?',
                                            open(HEADER, encoding="utf-8").read()):
            if hand:
                kept[case] = cause
    entries = []
    for line in sys.stdin:
        if "\t" not in line:
            continue
        case, detail = line.rstrip("\n").split("\t", 1)
        if case in kept:
            entries.append((case, kept[case], True))
        else:
            entries.append((case, cause_of(case, rows[case], detail), False))
    with open(HEADER, "w", encoding="utf-8") as f:
        f.write("#pragma once\n// The cases of the trace corpus whose output differs from the "
                "Flash Player's, with the cause\n// (written by scripts/trace_corpus_known.py; "
                "entries marked \"by hand\" are kept by it).\n\n#include <map>\n"
                "#include <string>\n\nnamespace lumavant::swf {\n\n"
                "const std::map<std::string, std::string> kTraceKnownDifferences = {\n")
        for case, cause, hand in sorted(entries):
            f.write(f'    {{"{case}", "{cause}"}},' + (" // by hand\n" if hand else "\n"))
        f.write("};\n\n}  // namespace lumavant::swf\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
