#!/usr/bin/env python3
"""How long the show window keeps a message waiting while videos and music open, for the real
program (build/win64/lumavant.scr) under Wine on a 1024 x 768 Xvfb display.

    python3 bench/wine_show_responsiveness.py                     # this build
    python3 bench/wine_show_responsiveness.py --before OLD.scr    # OLD.scr and this build, in turn
    python3 bench/wine_show_responsiveness.py --seconds 30 --repeat 2

The saver shows pictures with transitions, an MPEG-1 video, an MP4 and an AVI, and a Flash movie
whose four 4096 x 4096 bitmaps take a second or so to decode as it loads, with four MP3 tracks of
2 and 3 s as music, so that tracks, videos and movies open all the time. A helper of ours
(tests/wine/ping_window.c) sends the show window WM_NULL every 25 ms and prints the longest
wait, how many waits passed 50 ms, and when the worst came. A window that answers within 50 ms
at every moment keeps transitions moving while media open. The machine is shared: compare the
rows of one run, not runs of different days.
"""
import argparse
import re
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "wine"))
from bench import PLAYER, bench, build_windows_program  # noqa: E402
from savers import make_picture, pack_in_prefix  # noqa: E402
from test_flash import SWF_MOVIE  # noqa: E402
from test_media import make_avi, make_mp3, make_mp4, make_mpeg1  # noqa: E402


def make_media(folder):
    pictures = [make_picture(folder / f"p{i}.png", 800, 600, colour, text=f"picture {i}")
                for i, colour in enumerate(["#803030", "#308030", "#303080"])]
    videos = [make_mpeg1(folder / "v.mpg", 320, 240, "0xC81E1E", seconds=2),
              make_mp4(folder / "v.mp4", 320, 240, "0x1EC81E", seconds=2),
              make_avi(folder / "v.avi", 160, 120, "0x1E1EC8", seconds=2)]
    tracks = [make_mp3(folder / f"t{i}.mp3", 2 + i % 2, 330 + 110 * i) for i in range(4)]
    movie = folder / "heavy.swf"
    subprocess.run([str(SWF_MOVIE), "heavy", "400", "300", str(movie)], check=True, timeout=60)
    items = [pictures[0], videos[0], pictures[1], movie, videos[1], pictures[2], videos[2]]
    return items, tracks


def settings(items, tracks):
    return {"Main": {"MediaFile": str(len(items))},
            "Media": {f"File_{i + 1}": item.name for i, item in enumerate(items)},
            "Transition": {f"Transition_{i + 1}": "Fade" for i in range(len(items))},
            "Image": {"IntervalTime": "1"},
            "General": {"AllowShowCaption": "0", "AllowMouseMove": "1"},
            "Music": {"PlayingMode": "Complete", "PlayingOrder": "0"},
            "MusicFile": {track.name: "" for track in tracks}}


def measure(b, player, items, tracks, seconds, pinger):
    saver = pack_in_prefix(b, "Ping", settings(items, tracks), items + tracks, player)
    show = b.run(saver, "/s")
    try:
        # Through the bench, whose programs write to a log file: Wine's own processes keep a
        # pipe open long after the program has ended.
        ping = b.run(pinger, "TFormMedia", str(seconds))
        ping.wait(seconds + 90)
        output = ping.log.read_text(errors="replace")
    finally:
        b.stop_all()
    found = re.search(r"longest ([\d.]+)\s+over50 (\d+ of \d+)\s+worst at ([\d.]+)", output)
    if not found:
        raise SystemExit(f"no answer from the pinger: {output}")
    return float(found.group(1)), found.group(2), float(found.group(3))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--before", type=Path, help="an older lumavant.scr to measure first")
    parser.add_argument("--seconds", type=int, default=20)
    parser.add_argument("--repeat", type=int, default=1)
    args = parser.parse_args()
    b = bench((1024, 768))
    media = b.work / "ping-media"
    media.mkdir(exist_ok=True)
    items, tracks = make_media(media)
    pinger = build_windows_program(Path(__file__).resolve().parents[1] / "tests" / "wine" / "ping_window.c",
                                   b.work / "ping_window.exe")
    players = ([("before", args.before)] if args.before else []) + [("this build", PLAYER)]
    print(f"{'player':<12} {'longest wait ms':>16} {'waits over 50 ms':>18} {'worst at s':>11}")
    for _ in range(args.repeat):
        for label, player in players:
            longest, over, worst_at = measure(b, player, items, tracks, args.seconds, pinger)
            print(f"{label:<12} {longest:>16.1f} {over:>18} {worst_at:>11.2f}", flush=True)
            time.sleep(1)


if __name__ == "__main__":
    main()
