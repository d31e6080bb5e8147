"""The packer as an author uses it, natively and as the Windows program under Wine: it never
destroys a file it was given, never writes a package that does not match its inputs, and prints
names from a hostile package harmlessly. Every case runs in a scratch folder with paths relative to
it, as a user at a prompt would type them."""
import hashlib
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

from bench import BUILD, PACKER, PLAYER, bench

WINDOWS_PACKER = BUILD / "win64" / "lumavant-pack.exe"
SETTINGS = b"[Main]\r\nMediaFile=1\r\nMediaFile1=red.png\r\n"


def entry(name, data, size=None):
    header = name.encode("latin-1")[:261].ljust(264, b"\0")
    return header + struct.pack("<i", len(data) if size is None else size) + data


def raw_saver(path, entries_bytes):
    """The player with its marker and the given package bytes behind it."""
    program = bytearray(PLAYER.read_bytes())
    at = program.find(b"This", 0, 1024)
    program[at:at + 8] = b"Size" + struct.pack("<i", len(program))
    Path(path).write_bytes(bytes(program) + entries_bytes)


def entries_of(saver):
    """[(name, data)] of a saver's package, read here independently of the packer."""
    data = Path(saver).read_bytes()
    at = data.find(b"Size", 0, 1024)
    offset = struct.unpack("<i", data[at + 4:at + 8])[0]
    found = []
    while offset < len(data):
        header = data[offset:offset + 268]
        name = header[:261].split(b"\0")[0].decode("latin-1")
        size = struct.unpack("<i", header[264:268])[0]
        found.append((name, data[offset + 268:offset + 268 + size]))
        offset += 268 + size
    return found


class PackerCases:
    """The cases; a subclass says how the packer runs and how its paths are spelt."""

    def setUp(self):
        self.dir = self.make_scratch()
        shutil.copy(PLAYER, self.dir / "lumavant.scr")
        (self.dir / "S2.ini").write_bytes(SETTINGS)
        (self.dir / "p.png").write_bytes(b"preview bytes")
        (self.dir / "red.png").write_bytes(bytes(range(256)) * 40)

    def pack(self, output, *media, settings="S2.ini"):
        return self.packer("pack", "--player", "lumavant.scr", "--settings", settings,
                           "--preview", "p.png", "--output", output, *media)

    def snapshot(self):
        """Every file's name and digest: what must not change when the packer refuses."""
        return {p.name: hashlib.sha256(p.read_bytes()).hexdigest() for p in self.dir.iterdir() if p.is_file()}

    def assertRefused(self, result, why):
        code, output = result
        self.assertNotEqual(code, 0, f"{why}: the packer reported success\n{output}")

    def good_saver(self, name="X.scr"):
        code, output = self.pack(name, "red.png")
        self.assertEqual(code, 0, output)
        return self.dir / name

    def test_pack_list_extract_and_move_keep_every_entry(self):
        saver = self.good_saver("Sea.scr")
        expected = [("S2.ini", SETTINGS), ("p.png", b"preview bytes"), ("red.png", (self.dir / "red.png").read_bytes())]
        self.assertEqual(entries_of(saver), expected)
        code, output = self.packer("list", "Sea.scr")
        self.assertEqual(code, 0, output)
        for name, data in expected:
            self.assertIn(f"{len(data):10d}  {name}", output)
        self.assertEqual(self.packer("extract", "Sea.scr", "out")[0], 0)
        for name, data in expected:
            self.assertEqual((self.dir / "out" / name).read_bytes(), data, name)
        self.assertEqual(self.packer("move", "--from", "Sea.scr", "--player", "lumavant.scr", "--output", "New.scr")[0], 0)
        self.assertEqual(entries_of(self.dir / "New.scr"), expected)
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()),
                         sorted(["lumavant.scr", "S2.ini", "p.png", "red.png", "Sea.scr", "out", "New.scr"]),
                         "no temporary file stays behind")

    def test_output_that_is_an_input_is_refused_and_the_input_kept(self):
        outputs = ["S2.ini", "red.png", "p.png", "lumavant.scr"] + self.other_spellings("S2.ini")
        before = self.snapshot()
        for output in outputs:
            self.assertRefused(self.pack(output, "red.png"), f"--output {output}")
            self.assertEqual(self.snapshot(), before, f"--output {output}")

    def test_failed_pack_leaves_the_earlier_saver_whole(self):
        saver = self.good_saver()
        good = saver.read_bytes()
        self.assertRefused(self.pack("X.scr", "red.png", "bleu.png"), "a misspelt media file")
        self.assertEqual(saver.read_bytes(), good)
        self.assertRefused(self.pack("X.scr", "red.png", settings="missing.ini"), "a missing settings file")
        self.assertEqual(saver.read_bytes(), good)

    def test_names_the_player_could_not_create_are_refused(self):
        saver = self.good_saver()
        good = saver.read_bytes()
        for name in self.device_names():
            (self.dir / name).write_bytes(b"device")
            self.assertRefused(self.pack("X.scr", "red.png", name), name)
            self.assertEqual(saver.read_bytes(), good, name)

    def test_move_onto_its_own_source_is_refused_and_kept(self):
        saver = self.good_saver()
        good = saver.read_bytes()
        for output in ["X.scr"] + self.other_spellings("X.scr"):
            result = self.packer("move", "--from", "X.scr", "--player", "lumavant.scr", "--output", output)
            self.assertRefused(result, f"move --output {output}")
            self.assertEqual(saver.read_bytes(), good, f"move --output {output}")
            self.assertIn("same file", result[1])

    def test_source_whose_reads_do_not_match_its_size_is_refused(self):
        # /proc reports no size and gives text; /sys reports a page and gives a few bytes.
        for source in ["/proc/self/status", "/sys/devices/system/cpu/online"]:
            if not Path(source).exists():
                continue
            self.assertRefused(self.pack("Odd.scr", self.host_path(source)), source)
            self.assertFalse((self.dir / "Odd.scr").exists(), source)

    def test_extract_into_an_empty_folder_name_is_refused(self):
        self.good_saver()
        root = self.root_folder()
        before = sorted(p.name for p in root.iterdir())
        self.assertRefused(self.packer("extract", "X.scr", ""), "extract into \"\"")
        self.assertEqual(sorted(p.name for p in root.iterdir()), before, "nothing lands at the root")

    def test_move_refuses_a_damaged_package(self):
        start = entry("S.ini", b"s") + entry("p.png", b"p")
        cases = {
            "negative size": start + entry("bad", b"", -5) + entry("after.jpg", b"lost"),
            "header cut short": start + entry("cut", b"abcd")[:100],
            "data cut short": start + entry("cut.jpg", b"", 100) + b"abc",
        }
        (self.dir / "New.scr").write_bytes(b"an earlier saver")
        for why, package in cases.items():
            raw_saver(self.dir / "Old.scr", package)
            code, output = self.packer("move", "--from", "Old.scr", "--player", "lumavant.scr", "--output", "New.scr")
            self.assertRefused((code, output), why)
            self.assertIn("damaged", output, why)
            self.assertEqual((self.dir / "New.scr").read_bytes(), b"an earlier saver", why)

    def test_an_error_is_one_line_and_a_pointer_to_the_help(self):
        cases = {"unknown option": ["pack", "--colour", "red"], "missing --player": ["pack", "--output", "Y.scr"],
                 "unknown command": ["unpack", "X.scr"], "missing input": ["list", "missing.scr"],
                 "option without value": ["move", "--from"]}
        for why, args in cases.items():
            code, output = self.packer(*args)
            self.assertRefused((code, output), why)
            lines = output.strip().splitlines()
            self.assertEqual(len(lines), 2, f"{why}: {output}")
            self.assertTrue(lines[0].startswith("lumavant-pack: "), f"{why}: {output}")
            self.assertIn("--help", lines[1], why)
        code, output = self.packer("--help")
        self.assertEqual(code, 0, output)
        for command in ("pack --player", "list SAVER.scr", "extract SAVER.scr FOLDER", "move --from"):
            self.assertIn(command, output, "--help prints the whole usage")

    def test_names_reach_the_terminal_with_control_bytes_escaped(self):
        raw_saver(self.dir / "Evil.scr", entry("S.ini", b"s") + entry("a\x1b]0;owned\x07\x1b[2Jb.png", b"x")
                  + entry("..\\up\x1b[31m.txt", b"y"))
        for command in (["list", "Evil.scr"], ["extract", "Evil.scr", "out"]):
            code, output = self.packer(*command)
            self.assertNotIn("\x1b", output, command)
            self.assertNotIn("\x07", output, command)
            self.assertIn("a\\x1B]0;owned\\x07\\x1B[2Jb.png", output, command)
            self.assertIn("up\\x1B[31m.txt", output, command)


class NativePacker(PackerCases, unittest.TestCase):
    native = True

    def make_scratch(self):
        folder = Path(tempfile.mkdtemp(prefix="lumavant-packer-"))
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def packer(self, *args):
        result = subprocess.run([str(PACKER), *args], cwd=self.dir, capture_output=True, timeout=60)
        return result.returncode, (result.stdout + result.stderr).decode("latin-1")

    def other_spellings(self, name):
        (self.dir / "sub").mkdir(exist_ok=True)
        os.link(self.dir / name, self.dir / f"hard-{name}") if not (self.dir / f"hard-{name}").exists() else None
        return [f"./{name}", f"sub/../{name}", f"{self.dir}/{name}", f"hard-{name}"]

    def host_path(self, path):
        return path

    def device_names(self):
        return ["CONIN$", "conout$.txt", "COM0.jpg", "lpt0", "CON .png"]

    def root_folder(self):
        return Path("/")


class WindowsPacker(PackerCases, unittest.TestCase):
    native = False

    def make_scratch(self):
        self.bench = bench()
        folder = Path(tempfile.mkdtemp(prefix="packer-", dir=self.bench.drive_c))
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def packer(self, *args):
        process = self.bench.run(WINDOWS_PACKER, *args, cwd=self.dir)
        code = process.wait(60)
        if code is None:
            process.stop()
            self.fail(f"lumavant-pack.exe {' '.join(args)} did not end in 60 s")
        return code, process.log.read_bytes().decode("latin-1")

    def other_spellings(self, name):
        windows_dir = self.bench.windows_path(self.dir)
        return [f".\\{name}", name.upper(), name.lower(), f"sub\\..\\{name}", f"{windows_dir}\\{name}",
                f"{windows_dir.lower()}/{name}"]

    def host_path(self, path):
        return "Z:" + path.replace("/", "\\")

    def device_names(self):
        # Created here as Linux names; Wine hands them to the packer in the ANSI code page, where
        # the superscripts are single bytes.
        return ["COM\u00b9.jpg", "lpt\u00b2.png", "COM\u00b3"]

    def root_folder(self):
        return self.bench.drive_c


if __name__ == "__main__":
    unittest.main()
