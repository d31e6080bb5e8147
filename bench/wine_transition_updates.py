#!/usr/bin/env python3
"""How many steps of a transition reach the screen, and how late the last one arrives, for the
real program (build/win64/lumavant.scr) under Wine on a 1920 x 1080 Xvfb display.

    python3 bench/wine_transition_updates.py                     # this build
    python3 bench/wine_transition_updates.py --before OLD.scr    # OLD.scr and this build, side by side
    python3 bench/wine_transition_updates.py --repeat 3 "Fade"

Each run shows two full-screen pictures; the second comes in with the effect measured. The program
writes, when LUMAVANT_TRANSITION_TRACE names a file, the time each step was drawn and handed to
the window, with a fingerprint of the frame's middle row and middle column. This script watches
the X server with the DAMAGE extension (every drawing request that changes the screen reports its
rectangle) and, after each batch of damage, reads the middle row and column of the screen and
fingerprints them the same way. A step reached the screen when its fingerprints were seen there;
the last step's delay runs from the moment the program drew it to the first read that showed it.

Limits: both clocks are the machine's wall clock (the program's precise system time under Wine,
time.time() here). A read comes up to about a millisecond after the damage it follows, so a screen
state that a later update replaced within that time is not seen, and the times are late by at
most that much. Only the middle row and column are compared, so a step that the screen showed
only in part counts as reached once those lines show it (every band of a step is painted in one
go, so this does not happen in practice). Steps whose row and column equal those of the step
before them cannot be told apart and are left out of the count; the table says how many
remain. Xvfb draws in main memory, so this measures what Wine sends to the X server, not a real
monitor's refresh. The machine is shared: compare the columns of one run, not runs of different
days.
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "wine"))
from bench import PLAYER, bench  # noqa: E402
from savers import fresh_name, make_picture, pack, settings_text  # noqa: E402

SCREEN = (1920, 1080)
EFFECTS = {"Reveal from left": 5, "Slide in from left": 4, "Expand out from centre": 52, "Fade": 118}


# -- the X server, through Xlib and libXdamage ------------------------------------------------

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class XDamageNotifyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("level", ctypes.c_int), ("more", ctypes.c_int),
                ("timestamp", ctypes.c_ulong), ("area", XRectangle), ("geometry", XRectangle)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", XDamageNotifyEvent), ("pad", ctypes.c_long * 24)]


class ScreenWatch:
    """Damage reports of the root window, each batch followed by a read of one row and one column
    of the screen."""

    RAW_RECTANGLES = 0
    Z_PIXMAP = 2
    ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)

    def __init__(self, display):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XGetImage.restype = ctypes.POINTER(XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int)]
        damage.XDamageCreate.restype = ctypes.c_ulong
        damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        damage.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11, self.xdamage = x11, damage
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not damage.XDamageQueryExtension(self.dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.damage_event = event_base.value  # XDamageNotify is the extension's first event
        self.root = x11.XDefaultRootWindow(self.dpy)
        self.damage = damage.XDamageCreate(self.dpy, self.root, self.RAW_RECTANGLES)
        x11.XSync(self.dpy, 0)

    def close(self):
        self.xdamage.XDamageDestroy(self.dpy, self.damage)
        self.x11.XCloseDisplay(self.dpy)

    def read(self, x, y, width, height):
        """The pixels of a screen rectangle, row by row, four bytes each (blue, green, red, unused)."""
        image = self.x11.XGetImage(self.dpy, self.root, x, y, width, height, self.ALL_PLANES, self.Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise RuntimeError(f"expected 32 bits a pixel, got {im.bits_per_pixel}")
            raw = ctypes.string_at(im.data, im.bytes_per_line * height)
            line = width * 4
            return b"".join(raw[r * im.bytes_per_line:r * im.bytes_per_line + line] for r in range(height))
        finally:
            self.x11.XDestroyImage(image)

    def watch(self, probe, until, seconds):
        """Damage reports and probe reads until until() is true or seconds have passed: a list of
        (time, damaged pixels in the batch, the probe's bytes)."""
        fd = self.x11.XConnectionNumber(self.dpy)
        event = XEvent()
        seen = []
        deadline = time.time() + seconds
        while time.time() < deadline and not until():
            if not self.x11.XPending(self.dpy):
                select.select([fd], [], [], 0.05)
                if not self.x11.XPending(self.dpy):
                    continue
            pixels = 0
            while self.x11.XPending(self.dpy):
                self.x11.XNextEvent(self.dpy, ctypes.byref(event))
                if event.type == self.damage_event:
                    area = event.damage.area
                    pixels += area.width * area.height
            if pixels:
                state = probe()
                seen.append((time.time(), pixels, state))
        return seen


# -- the program's trace and the fingerprints ---------------------------------------------------

def fingerprint(pixels):
    """FNV-1a over the blue, green and red bytes of each pixel, as the program fingerprints its
    frame's row and column."""
    value = 14695981039346656037
    for i, byte in enumerate(pixels):
        if i % 4 == 3:
            continue
        value = ((value ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return f"{value:016x}"


def read_trace(path, effect):
    """The begin line and the steps of the (last) transition of effect in the trace file."""
    begin, steps = None, []
    for line in Path(path).read_text().splitlines():
        fields = line.split()
        if fields[1] == "begin":
            current = int(fields[3]) == effect
            if current:
                begin = tuple(int(v) for v in (fields[5], fields[6], fields[8], fields[9]))
                steps = []
        elif fields[1] == "step" and begin is not None and current:
            steps.append({"time": int(fields[0]) / 1e6, "progress": int(fields[2]),
                          "pixels": int(fields[6]), "print": (fields[8], fields[10])})
    return begin, steps


# -- one run --------------------------------------------------------------------------------

def gradient(path, size, spec, rotate=None):
    args = ["convert", "-size", f"{size[0]}x{size[1]}", spec]
    if rotate is not None:
        args = ["convert", "-size", f"{size[1]}x{size[0]}", spec, "-rotate", str(rotate)]
    subprocess.run(args + ["-depth", "8", f"png24:{path}"], check=True, timeout=60)
    return path


def measure(wine, folder, player, effect_name, timeout=30):
    effect = EFFECTS[effect_name]
    old = gradient(folder / "old.png", SCREEN, "gradient:#203080-#c0e040")
    new = gradient(folder / "new.png", SCREEN, "gradient:#f0d020-#3010a0", rotate=90)
    trace = wine.drive_c / "transition-trace.txt"
    if trace.exists():
        trace.unlink()
    settings = settings_text({"Main": {"MediaFile": "2"},
                              "Media": {"File_1": old.name, "File_2": new.name},
                              "Transition": {"Transition_1": "None", "Transition_2": effect_name},
                              "Background": {"Type": "1", "Color": "clBlack"},
                              "Image": {"IntervalTime": "3"}})
    saver = pack(folder, fresh_name("Updates"), settings, folder / "preview.png", [old, new], player=player)
    wine.mouse_move(SCREEN[0] // 2, SCREEN[1] // 2)
    screen = ScreenWatch(wine.display)
    try:
        show = wine.run(saver, "/s", env={"LUMAVANT_TRANSITION_TRACE": wine.windows_path(trace)})
        w, h = SCREEN

        def probe():
            return screen.read(0, h // 2, w, 1), screen.read(w // 2, 0, 1, h)

        seen = screen.watch(probe, lambda: transition_ended(trace, effect), timeout)
        # The last step's paint may come after the trace was written: watch a little longer.
        seen += screen.watch(probe, lambda: False, 1.0)
        final = wine.screenshot()
    finally:
        screen.close()
        wine.stop_all()
    begin, steps = read_trace(trace, effect)
    if not begin or not steps:
        raise RuntimeError(f"no transition of effect {effect} in the trace")
    if begin != (0, 0, w, h):
        raise RuntimeError(f"the picture area is not the whole screen: {begin}")
    return analyse(steps, seen, final, new)


def transition_ended(trace, effect):
    if not trace.exists():
        return False
    text = trace.read_text()
    at = text.rfind(f"begin effect {effect} ")
    return at >= 0 and " step 100 " in text[at:]


def analyse(steps, seen, final, new_picture):
    states = [(t, pixels, (fingerprint(row), fingerprint(column))) for t, pixels, (row, column) in seen]
    distinct = [s for i, s in enumerate(steps) if i == 0 or s["print"] != steps[i - 1]["print"]]
    reached = 0
    for step in distinct:
        if any(t >= step["time"] - 0.002 and prints == step["print"] for t, _, prints in states):
            reached += 1
    last = steps[-1]
    shown = [t for t, _, prints in states if prints == last["print"] and t >= last["time"] - 0.002]
    exact = final_matches(final, new_picture)
    return {"steps": len(steps), "distinct": len(distinct), "reached": reached,
            "last_delay": (shown[0] - last["time"]) if shown else None,
            "updates": len(states), "damaged": sum(p for t, p, _ in states if t >= steps[0]["time"] - 0.05),
            "sent": sum(s["pixels"] for s in steps), "exact": exact}


def final_matches(shot, picture):
    """Whether the screen at the end equals the new picture, pixel for pixel."""
    raw = subprocess.run(["convert", str(picture), "-depth", "8", "rgb:-"], capture_output=True,
                         check=True, timeout=60).stdout
    wrong = sum(1 for i in range(0, len(raw), 3) if raw[i:i + 3] != shot.pixels[i:i + 3])
    if wrong:
        print(f"  the final screen differs from the new picture in {wrong} pixels", file=sys.stderr)
    return wrong == 0


# -- the table ------------------------------------------------------------------------------

def summary(results):
    reached = statistics.median(r["reached"] for r in results)
    delays = [r["last_delay"] for r in results if r["last_delay"] is not None]
    delay = f"{statistics.median(delays) * 1000:.0f} ms" if delays else "never"
    exact = "yes" if all(r["exact"] for r in results) else "NO"
    r = results[0]
    return f"{reached:g}/{r['distinct']}", delay, f"{statistics.median(x['damaged'] for x in results) / 1e6:.1f} M", exact


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--before", type=Path, help="an older lumavant.scr to measure beside this build")
    parser.add_argument("--player", type=Path, default=PLAYER, help="the build to measure (default: %(default)s)")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("effects", nargs="*", default=list(EFFECTS))
    args = parser.parse_args()
    players = ([("before", args.before)] if args.before else []) + [("after", args.player)]
    wine = bench(screen=SCREEN)
    folder = wine.drive_c / "savers"
    folder.mkdir(exist_ok=True)
    make_picture(folder / "preview.png", 64, 48, "#336699")
    results = {}
    for effect in args.effects:
        for _ in range(args.repeat):
            for label, player in players:  # interleaved, so both see the same machine load
                results.setdefault((effect, label), []).append(measure(wine, folder, player, effect))
    print(f"{'effect':24} {'build':7} {'steps on screen':>16} {'last step after':>16} "
          f"{'pixels drawn on X':>18} {'final frame exact':>18}")
    for effect in args.effects:
        for label, _ in players:
            reached, delay, damaged, exact = summary(results[(effect, label)])
            print(f"{effect:24} {label:7} {reached:>16} {delay:>16} {damaged:>18} {exact:>18}")
    print(f"({args.repeat} run(s) each, medians; steps on screen counts the steps whose middle row and "
          "column differ from the step before)")


if __name__ == "__main__":
    main()
