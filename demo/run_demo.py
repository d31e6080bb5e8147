#!/usr/bin/env python3
"""Runs the demo screen saver in show mode under Wine: on $DISPLAY when there is one, otherwise
on a virtual display. Saves screenshots into the folder it names and ends the show with a key."""
import os
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "wine"))

if os.environ.get("DISPLAY"):
    os.environ.setdefault("LUMAVANT_TEST_DISPLAY", os.environ["DISPLAY"])

from bench import bench  # noqa: E402


def main():
    saver = Path(sys.argv[1])
    shots = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "out" / "demo-screenshots"
    shots.mkdir(parents=True, exist_ok=True)
    b = bench()
    installed = b.drive_c / "savers" / saver.name
    installed.parent.mkdir(exist_ok=True)
    installed.write_bytes(saver.read_bytes())
    show = b.run(installed, "/s")
    b.wait_for_window("Lumavant", timeout=60, process=show)
    # The splash, then every picture once (4 s apart), a moment after each transition.
    moments = [("1-splash", 0.8), ("2-sunrise", 2.6), ("3-lagoon", 4.0), ("4-aurora", 4.0),
               ("5-peaks", 4.0), ("6-target", 4.0)]
    for name, wait in moments:
        time.sleep(wait)
        b.screenshot(shots / f"{name}.png")
    b.key("space")
    code = show.wait(30)
    print(f"screenshots in {shots}")
    print("the show ended with the key press" if code is not None else "the show did not end!")
    return 0 if code is not None else 1


if __name__ == "__main__":
    sys.exit(main())
