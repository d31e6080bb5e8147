"""Builds screen savers for the Wine tests: settings text, pictures made with ImageMagick, the
packer for well-formed savers and raw bytes for broken ones."""
import itertools
import shutil
import struct
import subprocess
import time
import unittest
import zlib
from pathlib import Path

from bench import PACKER, PLAYER, ROOT, bench, close_enough

_counter = itertools.count(1)


def fresh_name(stem):
    """A saver name no earlier test used, so settings files in the prefix never mix."""
    return f"{stem}{next(_counter)}"


def settings_text(sections):
    """INI text with CR LF line ends from {"Section": {"Key": "value"}} (dict order kept)."""
    lines = []
    for section, keys in sections.items():
        lines.append(f"[{section}]")
        lines += [f"{key}={value}" for key, value in keys.items()]
        lines.append("")
    return "\r\n".join(lines) + "\r\n"


def make_picture(path, width, height, color, text=None):
    """A picture of one colour (an ImageMagick colour such as "#ff0000"), optionally labelled."""
    args = ["convert", "-size", f"{width}x{height}", f"xc:{color}"]
    if text:
        args += ["-font", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "-gravity", "center", "-pointsize", str(max(12, height // 8)), "-fill", "white",
                 "-annotate", "0", text]
    subprocess.run(args + [str(path)], check=True, timeout=60)
    return Path(path)


def pack_in_prefix(wine, stem, sections, media=(), player=PLAYER):
    """A saver of the given settings sections and media in C:\\savers of the bench's prefix, with a
    small preview picture, for the benchmarks; returns its path."""
    preview = make_picture(wine.work / "preview.png", 64, 48, "#336699")
    return pack(wine.drive_c / "savers", fresh_name(stem), settings_text(sections), preview, media,
                player=player)


def write_png(path, width, height, row):
    """An 8-bit RGB PNG whose every row is the given bytes (3 per pixel), or row(y) when row is
    a function, written row by row so that even a picture of hundreds of megapixels costs no
    memory here."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    line_at = (lambda y: b"\0" + bytes(row(y))) if callable(row) else (lambda y, line=b"\0" + bytes(row): line)
    packer = zlib.compressobj(6)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        data = b""
        for y in range(height):
            data += packer.compress(line_at(y))
            if len(data) > 1 << 20:
                out.write(chunk(b"IDAT", data))
                data = b""
        out.write(chunk(b"IDAT", data + packer.flush()))
        out.write(chunk(b"IEND", b""))
    return Path(path)


def pack(folder, name, settings, preview, media=(), player=PLAYER):
    """Packs a saver with the packer; returns its path (folder/name.scr)."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    settings_file = folder / f"{name}.ini.src"
    settings_file.write_bytes(settings.encode("latin-1") if isinstance(settings, str) else settings)
    # The entry takes the file's own name; the settings entry's name is never used.
    named = folder / f"{name}.ini"
    shutil.copy(settings_file, named)
    output = folder / f"{name}.scr"
    subprocess.run([str(PACKER), "pack", "--player", str(player), "--settings", str(named),
                    "--preview", str(preview), "--output", str(output), *map(str, media)],
                   check=True, timeout=60)
    named.unlink()
    return output


def raw_saver(path, entries, player=PLAYER):
    """A saver written byte by byte from [(name, data)], with names the packer would refuse."""
    program = bytearray(Path(player).read_bytes())
    at = program.find(b"This", 0, 1024)
    program[at:at + 8] = b"Size" + struct.pack("<i", len(program))
    for name, data in entries:
        header = name.encode("latin-1")[:261].ljust(264, b"\0") + struct.pack("<i", len(data))
        program += header + data
    Path(path).write_bytes(bytes(program))
    return Path(path)


class SaverCase(unittest.TestCase):
    """Tests that build savers into C:\\savers of the shared bench, with media and a preview made
    once per class; every test ends what it started. A class that sets `screen` runs on a bench
    of that screen size."""

    screen = None

    @classmethod
    def setUpClass(cls):
        cls.bench = bench(cls.screen) if cls.screen else bench()
        cls.folder = cls.bench.drive_c / "savers"
        cls.folder.mkdir(exist_ok=True)
        cls.media = cls.bench.work / "media"
        cls.media.mkdir(exist_ok=True)
        cls.preview = make_picture(cls.media / "preview.png", 64, 48, "#336699")

    def tearDown(self):
        self.bench.stop_all()

    # How far a screenshot's colour may be from the expected one (video and movies blur more).
    pixel_tolerance = 8

    def shot(self, label):
        """A screenshot, saved as out/wine-screenshots/<test>-<label>.png for a person to look at."""
        out = ROOT / "out" / "wine-screenshots"
        out.mkdir(parents=True, exist_ok=True)
        return self.bench.screenshot(out / f"{self.id().split('.')[-1]}-{label}.png")

    def shot_when(self, label, x, y, expected, timeout=10):
        """A screenshot taken once the pixel at x, y shows the expected colour (or the last one
        taken when timeout seconds have passed): a loaded machine may present a little late."""
        deadline = time.time() + timeout
        while True:
            shot = self.shot(label)
            if close_enough(shot.pixel(x, y), expected, self.pixel_tolerance) or time.time() > deadline:
                return shot
            time.sleep(0.3)

    def assertPixel(self, shot, x, y, expected, tolerance=None):
        actual = shot.pixel(x, y)
        tolerance = self.pixel_tolerance if tolerance is None else tolerance
        self.assertTrue(close_enough(actual, expected, tolerance), f"pixel {x},{y} is {actual}, expected {expected}")
