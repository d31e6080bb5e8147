#!/usr/bin/env python3
"""Runs the demo screen saver in show mode under Wine: on $DISPLAY when there is one, otherwise
on a virtual display. Saves screenshots into the folder it names, ends the show with a key and
prints what the media players did (the media trace: music tracks opened, played and stopped, the
video rendered and ended), which is how the music is heard on a machine without sound."""
import os
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "wine"))

if os.environ.get("DISPLAY"):
    os.environ.setdefault("LUMAVANT_TEST_DISPLAY", os.environ["DISPLAY"])

from bench import bench  # noqa: E402


def wait_for_line(trace, text, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if trace.exists() and text in trace.read_text(errors="replace"):
            return True
        time.sleep(0.2)
    return False


def main():
    saver = Path(sys.argv[1])
    shots = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "out" / "demo-screenshots"
    shots.mkdir(parents=True, exist_ok=True)
    b = bench()
    installed = b.drive_c / "savers" / saver.name
    installed.parent.mkdir(exist_ok=True)
    installed.write_bytes(saver.read_bytes())
    trace = b.drive_c / "media-trace.txt"
    show = b.run(installed, "/s", env={"LUMAVANT_MEDIA_TRACE": b.windows_path(trace)})
    b.wait_for_window("Lumavant", timeout=60, process=show)
    # The splash, then every item once (4 s apart), a moment after each transition. The first
    # track starts during the splash and holds the show while Wine's media framework starts (a
    # few seconds, once); the video takes as long as it plays.
    time.sleep(0.8)
    b.screenshot(shots / "1-splash.png")
    wait_for_line(trace, "music play", 60)
    for name, wait in [("2-sunrise", 2.2), ("3-lagoon", 4.0)]:
        time.sleep(wait)
        b.screenshot(shots / f"{name}.png")
    if wait_for_line(trace, "video run", 60):
        time.sleep(2.0)
        b.screenshot(shots / "4-mandelbrot-video.png")
    wait_for_line(trace, "video end event", 30)
    # The Flash movie comes after the target; it is up until it has rested 2 s and one interval
    # has passed, then the first picture comes back over the last one shown.
    for name, wait in [("5-aurora", 5.5), ("6-peaks", 4.0), ("7-target", 4.0), ("8-flash", 4.0)]:
        time.sleep(wait)
        b.screenshot(shots / f"{name}.png")
    if wait_for_line(trace, "flash panel hidden", 30):
        time.sleep(2.0)
        b.screenshot(shots / "9-after-the-movie.png")
    b.key("space")
    code = show.wait(30)
    print(f"screenshots in {shots}")
    print("media trace (ms since the system started, then what happened):")
    print(trace.read_text(errors="replace") if trace.exists() else "(none)")
    print("the show ended with the key press" if code is not None else "the show did not end!")
    return 0 if code is not None else 1


if __name__ == "__main__":
    sys.exit(main())
