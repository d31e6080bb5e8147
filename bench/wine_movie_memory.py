#!/usr/bin/env python3
"""Peak memory of the real program (build/win64/lumavant.scr) under Wine while its show plays a
movie whose panel is far larger than the screen: an empty movie with a stage of 8192 x 8192
shown at double size (a 16384 x 16384 panel), beside the same movie at 400 x 300 in its own
size; and while it takes up a 2 MB movie of sixteen 8192 x 4096 bitmaps (more pixels than one
movie may decode: refused and passed over) and one of four 4096 x 4096 bitmaps (decoded, about
256 MiB of pixels). The peak is the Wine process's VmHWM (its peak resident set) read from /proc while the
movie plays.

    python3 bench/wine_movie_memory.py
    python3 bench/wine_movie_memory.py --before OLD.scr    # OLD.scr and this build, in turn
"""
import argparse
import struct
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "wine"))
from bench import PLAYER, bench  # noqa: E402
from savers import pack_in_prefix  # noqa: E402
from test_flash import SWF_MOVIE  # noqa: E402
from wine_picture_memory import peak_kib  # noqa: E402


def empty_movie(path, width, height):
    """An uncompressed SWF 8 of the given stage size with one empty frame."""
    twips = [0, width * 20, 0, height * 20]
    nbits = max(v.bit_length() for v in twips) + 1
    bits = format(nbits, "05b") + "".join(format(v, f"0{nbits}b") for v in twips)
    bits += "0" * (-len(bits) % 8)
    rect = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    body = rect + struct.pack("<HH", 12 << 8, 1) + struct.pack("<H", 1 << 6) + struct.pack("<H", 0)
    path.write_bytes(b"FWS" + bytes([8]) + struct.pack("<I", 8 + len(body)) + body)
    return path


def peak_while_playing(b, player, movie, display_size, seconds=8):
    saver = pack_in_prefix(b, "Panel", {
        "Main": {"MediaFile": "1"}, "Media": {"File_1": movie.name},
        "Flash": {"DisplaySize": display_size}, "General": {"AllowShowCaption": "0"}}, [movie], player)
    show = b.run(saver, "/s")
    peak = 0
    try:
        b.wait_for_window("Lumavant", timeout=30, process=show)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            peak = max(peak, peak_kib(saver.name))
            time.sleep(0.2)
        return peak, show.running()
    finally:
        b.stop_all()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--before", type=Path, help="an older lumavant.scr to measure first")
    args = parser.parse_args()
    b = bench()
    media = b.work / "panel-media"
    media.mkdir(exist_ok=True)
    small = empty_movie(media / "small.swf", 400, 300)
    huge = empty_movie(media / "huge.swf", 8192, 8192)
    sixteen, four = media / "sixteen.swf", media / "four.swf"
    subprocess.run([str(SWF_MOVIE), "over-budget", "400", "300", str(sixteen)], check=True, timeout=120)
    subprocess.run([str(SWF_MOVIE), "heavy", "400", "300", str(four)], check=True, timeout=120)
    players = ([("before", args.before)] if args.before else []) + [("this build", PLAYER)]
    print(f"{'player':<12} {'400x300 MiB':>12} {'16384 panel MiB':>16} {'16 bitmaps MiB':>15} "
          f"{'4 bitmaps MiB':>14}")
    for label, player in players:
        plain, _ = peak_while_playing(b, player, small, "0")
        big, running = peak_while_playing(b, player, huge, "1")
        refused, _ = peak_while_playing(b, player, sixteen, "0")
        decoded, _ = peak_while_playing(b, player, four, "0")
        print(f"{label:<12} {plain / 1024:>12.1f} {big / 1024:>16.1f} {refused / 1024:>15.1f} "
              f"{decoded / 1024:>14.1f}{'' if running else '  (ended)'}", flush=True)


if __name__ == "__main__":
    main()
