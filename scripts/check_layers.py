#!/usr/bin/env python3
"""Checks that includes run only downwards through the layered folders of the source tree.

Each layered tree lists its folders from the bottom up; a file may include files of its own
folder and of folders on lower rows, never of its own row's other folders or of higher rows.
Files directly in the tree's folder are its top. For the SWF player it also checks that code
elsewhere under src/ includes only the player's public headers.

Usage: scripts/check_layers.py [--graph]   (exit 1 and one line per wrong include when any)
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Bottom row first. Folders on one row stand side by side and must not include each other.
LAYERS = {
    "src/components/swf": [
        ["file"],           # the bit reader, header, tag walk, plain types, the error type
        ["sound", "avm1"],  # sound decoding and mixing; the ActionScript machine (needs nothing)
        ["characters"],     # tag parsers and the definitions they make, the parsed movie
        ["text"],           # text field layout, HTML text, built-in and device fonts
        ["display"],        # display lists, clip geometry, the drawing API's shapes
        ["render"],         # everything that turns a frame into pixels
        ["script"],         # the script host over the display lists, the Sound object's host
    ],
    "src/win32": [
        ["base"],               # application, windows, timers, GDI and COM owners, DPI
        ["pictures"],           # pictures through WIC and our decoders
        ["media"],              # DirectShow video and music, wave output, the Flash panel
        ["show", "dialogs"],    # the show's windows; options, preview and uninstall
    ],
}

# Headers of the SWF player that code outside it may include: the player's interface (with
# the headers that interface itself includes), the platform's decoder hooks, and the MP3 frame
# header a platform MP3 decoder needs to split a stream.
SWF = "src/components/swf"
SWF_PUBLIC_ROOTS = ["SwfPlayer.h", "SystemImageDecoder.h", "SystemPng.h", "sound/Mp3Header.h"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE = re.compile(r"\.(h|cpp|c)$")


def includes_of(path):
    """Repository-relative paths of the project files a source file includes."""
    text = open(os.path.join(ROOT, path), encoding="utf-8", errors="replace").read()
    found = []
    for name in INCLUDE.findall(text):
        for base in (os.path.dirname(path), "src"):
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(os.path.join(ROOT, candidate)):
                found.append(candidate)
                break
    return found


def sources_under(folder):
    for dirpath, _, names in os.walk(os.path.join(ROOT, folder)):
        for name in names:
            if SOURCE.search(name):
                yield os.path.relpath(os.path.join(dirpath, name), ROOT)


def folder_in(tree, path):
    """The layer folder of a path inside tree ('' for files directly in it)."""
    rest = os.path.relpath(path, tree)
    return rest.split(os.sep)[0] if os.sep in rest else ""


def rank_table(tree):
    rows = LAYERS[tree]
    ranks = {folder: r for r, row in enumerate(rows) for folder in row}
    ranks[""] = len(rows)
    return ranks


def layer_faults(tree):
    ranks = rank_table(tree)
    faults = []
    for path in sources_under(tree):
        own = folder_in(tree, path)
        if own not in ranks:
            faults.append(f"{path}: folder '{own}' is in no layer of {tree}")
            continue
        for target in includes_of(path):
            if not target.startswith(tree + "/"):
                continue
            other = folder_in(tree, target)
            if other == own:
                continue
            if other not in ranks or ranks[other] >= ranks[own]:
                faults.append(f"{path}: includes {target}, which is not beneath '{own or 'top'}'")
    return faults


def public_swf_headers():
    public = set()
    pending = [os.path.join(SWF, name) for name in SWF_PUBLIC_ROOTS]
    while pending:
        path = pending.pop()
        if path in public:
            continue
        public.add(path)
        pending += [t for t in includes_of(path) if t.startswith(SWF + "/")]
    return public


def outside_swf_faults():
    public = public_swf_headers()
    faults = []
    for path in sources_under("src"):
        if path.startswith(SWF + "/"):
            continue
        for target in includes_of(path):
            if target.startswith(SWF + "/") and target not in public:
                faults.append(f"{path}: includes {target}, which is inside the SWF player")
    return faults


def print_graph():
    for tree in LAYERS:
        print(tree)
        for row in reversed(LAYERS[tree]):
            print("  " + "  ".join(f"{folder}/" for folder in row))


def main():
    if "--graph" in sys.argv:
        print_graph()
    faults = []
    for tree in LAYERS:
        faults += layer_faults(tree)
    faults += outside_swf_faults()
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} includes run against the layers")
        return 1
    print("layers: every include runs downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main())
