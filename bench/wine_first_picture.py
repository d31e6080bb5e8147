#!/usr/bin/env python3
"""How long the show takes to put its first picture on the screen, for the real program
(build/win64/lumavant.scr) under Wine on a 1024 x 768 Xvfb display.

    python3 bench/wine_first_picture.py                     # this build
    python3 bench/wine_first_picture.py --before OLD.scr    # OLD.scr and this build, in turn

A plain window of Wine's (bench/plain_window.c: a full-screen window of one colour and a message
loop, the floor for any program), and two savers: one whose only item is a small picture (what
starting a show costs whatever its pictures), and one of about 54 MiB whose first item is a
4000 x 3000 JPEG photo, followed by 45 MiB of other media. Each row: seconds from starting the
program to the first screenshot whose centre shows its picture, for the plain window and both
savers, and how much later than the plain window the 54 MiB saver's photo came. Screenshots are taken one after another, so a figure may be late by
one screenshot's time, printed beside them. The machine is shared: compare the rows of one run.
"""
import argparse
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "wine"))
from bench import PLAYER, bench, build_windows_program, close_enough  # noqa: E402
from savers import make_picture, pack_in_prefix  # noqa: E402

NAVY = (0, 0, 128)


def make_photo(path):
    """A 4000 x 3000 JPEG of a test pattern, about as hard to decode as a photo."""
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc2=s=4000x3000", "-frames:v", "1", "-q:v", "3", str(path)],
                   check=True, timeout=120)
    return path


def settings(items):
    return {"Main": {"MediaFile": str(len(items))},
            "Media": {f"File_{i + 1}": item.name for i, item in enumerate(items)},
            "Transition": {f"Transition_{i + 1}": "None" for i in range(len(items))},
            "General": {"AllowShowCaption": "0"}, "Image": {"IntervalTime": "60"},
            "Background": {"Type": "1", "Color": "clNavy"}}


def first_picture(b, player, items, limit=20):
    """Seconds to the saver's first picture, and the longest time one screenshot took."""
    saver = pack_in_prefix(b, "First", settings(items), items, player)
    return seconds_to_picture(b, lambda: b.run(saver, "/s"), limit)


def seconds_to_picture(b, start, limit=20):
    """Seconds from start() to a screenshot whose centre shows the program's picture, and the
    longest time one screenshot took."""
    started = time.monotonic()
    show = start()
    slowest_shot = 0.0
    try:
        while time.monotonic() - started < limit:
            before = time.monotonic()
            centre = b.screenshot().pixel(512, 384)
            slowest_shot = max(slowest_shot, time.monotonic() - before)
            if not close_enough(centre, NAVY, 24) and not close_enough(centre, (0, 0, 0), 8) \
                    and b.windows("Lumavant", process=show):
                return time.monotonic() - started, slowest_shot
        return float(limit), slowest_shot
    finally:
        b.stop_all()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--before", type=Path, help="an older lumavant.scr to measure first")
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    b = bench()
    plain_window = build_windows_program(Path(__file__).resolve().parent / "plain_window.c",
                                         b.work / "plain_window.exe", "-lgdi32", "-mwindows")
    media = b.work / "first-media"
    media.mkdir(exist_ok=True)
    small = [make_picture(media / "small.png", 400, 300, "#408060")]
    others = []
    for i in range(3):
        other = media / f"other{i}.mpg"
        other.write_bytes(os.urandom(15 * 1024 * 1024))
        others.append(other)
    large = [make_photo(media / "photo.jpg")] + others
    players = ([("before", args.before)] if args.before else []) + [("this build", PLAYER)]
    print(f"{'player':<12} {'plain window s':>15} {'small s':>8} {'54 MiB s':>9} "
          f"{'54 MiB - plain s':>17} {'slowest shot s':>15}")
    for _ in range(args.repeat):
        for label, player in players:
            floor, shot0 = seconds_to_picture(b, lambda: b.run(plain_window))
            plain, shot1 = first_picture(b, player, small)
            photo, shot2 = first_picture(b, player, large)
            print(f"{label:<12} {floor:>15.2f} {plain:>8.2f} {photo:>9.2f} {photo - floor:>17.2f} "
                  f"{max(shot0, shot1, shot2):>15.2f}", flush=True)


if __name__ == "__main__":
    main()
