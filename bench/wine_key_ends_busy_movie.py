#!/usr/bin/env python3
"""How long a key takes to end the show while a movie's script keeps the player busy, for the real
program (build/win64/lumavant.scr) under Wine, beside the same for a show of one picture (Wine's
own time to end a program and its windows).

    python3 bench/wine_key_ends_busy_movie.py                     # this build
    python3 bench/wine_key_ends_busy_movie.py --before OLD.scr    # OLD.scr and this build, in turn

The busy movie (build/native/swf-movie slow-script) sorts an array of 2^20 elements in an endless
loop; the loading movie (swf-movie heavy) has four 4096 x 4096 bitmaps to decode as it loads,
and the key comes while it does. Each row: seconds from the key press to the program's end, for
the picture and for each movie, and the busy movie's difference from the picture. A show that has not ended after --limit seconds is killed and
counted as that limit. The machine is shared: compare the rows of one run.
"""
import argparse
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "wine"))
from bench import PLAYER, ROOT, bench  # noqa: E402
from savers import make_picture, pack_in_prefix  # noqa: E402

SWF_MOVIE = ROOT / "build" / "native" / "swf-movie"


def settings(item):
    return {"Main": {"MediaFile": "1"}, "Media": {"File_1": item.name},
            "Transition": {"Transition_1": "None"}, "General": {"AllowShowCaption": "0"},
            "Flash": {"DisplaySize": "0"}}


def key_to_end(b, player, item, limit, after=3.0):
    saver = pack_in_prefix(b, "Busy", settings(item), [item], player)
    show = b.run(saver, "/s")
    try:
        b.wait_for_window("Lumavant", timeout=30, process=show)
        time.sleep(after)
        pressed = time.monotonic()
        b.key("Escape")
        ended = show.wait(limit)
        return time.monotonic() - pressed if ended is not None else float(limit)
    finally:
        b.stop_all()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--before", type=Path, help="an older lumavant.scr to measure first")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--limit", type=float, default=30)
    args = parser.parse_args()
    b = bench()
    media = b.work / "busy-media"
    media.mkdir(exist_ok=True)
    picture = make_picture(media / "plain.png", 400, 300, "#408060")
    movie = media / "busy.swf"
    subprocess.run([str(SWF_MOVIE), "slow-script", "400", "300", str(movie)], check=True, timeout=30)
    heavy = media / "heavy.swf"
    subprocess.run([str(SWF_MOVIE), "heavy", "400", "300", str(heavy)], check=True, timeout=60)
    players = ([("before", args.before)] if args.before else []) + [("this build", PLAYER)]
    print(f"{'player':<12} {'picture s':>10} {'busy movie s':>13} {'difference s':>13} {'loading movie s':>16}")
    for _ in range(args.repeat):
        for label, player in players:
            plain = key_to_end(b, player, picture, args.limit)
            busy = key_to_end(b, player, movie, args.limit)
            # The first item comes 0.1 s after the window; its bitmaps take a second or more.
            loading = key_to_end(b, player, heavy, args.limit, after=0.4)
            print(f"{label:<12} {plain:>10.2f} {busy:>13.2f} {busy - plain:>13.2f} {loading:>16.2f}",
                  flush=True)


if __name__ == "__main__":
    main()
