#!/usr/bin/env python3
"""Peak memory of the real program (build/win64/lumavant.scr) under Wine while its show presents
one large PNG, for a few picture sizes side by side. The peak is the Wine process's VmHWM (its
peak resident set, what Windows calls the peak working set) read from /proc after the picture
is on the screen.

    python3 bench/wine_picture_memory.py            # 16384x4096, 8192x8192, 20000x20000
    python3 bench/wine_picture_memory.py 16384x4096

The PNGs are RGB (24-bit), one colour, written row by row here so that even the 20000 x 20000
one costs this script no memory.
"""
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "wine"))
from bench import SCREEN, bench  # noqa: E402
from savers import fresh_name, make_picture, pack, settings_text, write_png  # noqa: E402


def peak_kib(process_name):
    """The largest VmHWM of the Wine processes running the named program."""
    peak = 0
    for status in Path("/proc").glob("[0-9]*/status"):
        try:
            cmdline = (status.parent / "cmdline").read_bytes()
            if process_name.encode() not in cmdline:
                continue
            for line in status.read_text().splitlines():
                if line.startswith("VmHWM:"):
                    peak = max(peak, int(line.split()[1]))
        except OSError:
            continue
    return peak


def measure(wine, folder, width, height, seconds=40):
    picture = folder / f"big{width}x{height}.png"
    write_png(picture, width, height, bytes((200, 30, 30)) * width)
    name = fresh_name("Memory")
    settings = settings_text({"Main": {"MediaFile": "1"}, "Media": {"File_1": picture.name},
                              "Background": {"Type": "1", "Color": "clNavy"}})
    saver = pack(folder, name, settings, folder / "preview.png", [picture])
    show = wine.run(saver, "/s")
    peak = 0
    deadline = time.time() + seconds
    while time.time() < deadline and show.running():
        peak = max(peak, peak_kib(saver.name))
        time.sleep(0.05)
    shot = wine.screenshot()
    centre = shot.pixel(SCREEN[0] // 2, SCREEN[1] // 2)
    wine.stop_all()
    picture.unlink()
    return peak, centre


def main():
    sizes = sys.argv[1:] or ["16384x4096", "8192x8192", "20000x20000"]
    wine = bench()
    folder = wine.drive_c / "memory"
    folder.mkdir(exist_ok=True)
    make_picture(folder / "preview.png", 64, 48, "#336699")
    print(f"screen {SCREEN[0]}x{SCREEN[1]}; peak working set (VmHWM) while the show presents one PNG")
    for size in sizes:
        width, height = map(int, size.split("x"))
        peak, centre = measure(wine, folder, width, height)
        shown = "picture shown" if centre == (200, 30, 30) else f"centre pixel {centre}"
        print(f"  {width:>5} x {height:<5}  {peak / 1024:7.1f} MiB   ({shown})")


if __name__ == "__main__":
    main()
