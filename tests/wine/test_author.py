"""The author's two commands, natively and as the Windows program under Wine: `new` makes a saver
from a folder of real photos, a movie and an MP3; `check` says what the player will do with each
item and names what goes wrong; and the saver `new` made runs its show. Every case runs in a
scratch folder with paths relative to it, as an author at a prompt would type them."""
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from bench import BUILD, PACKER, PLAYER, ROOT, bench
from savers import SaverCase, fresh_name
from test_packer import WINDOWS_PACKER, entries_of

EXIF = Path(os.environ.get("LUMAVANT_TESTDATA", ROOT.parent / "shared" / "testdata")) / "exif-orientation"
SWF_MOVIE = BUILD / "native" / "swf-movie"
# The folder's files in the order `new` must give them: natural name order, 2 before 10.
SHOW_ORDER = ["2_cliff_walk.jpg", "3_dusk.swf", "10_beach.jpg"]


def make_show_folder(folder):
    """Two photos by others (one stored turned a quarter, as cameras do), our movie, an MP3 made
    with ffmpeg and the About text."""
    folder.mkdir(parents=True, exist_ok=True)
    shutil.copy(EXIF / "Portrait_6.jpg", folder / "2_cliff_walk.jpg")
    shutil.copy(EXIF / "Landscape_1.jpg", folder / "10_beach.jpg")
    subprocess.run([str(SWF_MOVIE), "demo", str(folder / "3_dusk.swf")], check=True, timeout=60)
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=2", "-ac", "1", str(folder / "tune.mp3")],
                   check=True, timeout=60)
    (folder / "About.txt").write_bytes(b"Photos of the coast.\r\n")
    return folder


def ini_lines(data):
    return data.decode("latin-1").split("\r\n")


class AuthorCases:
    """The cases; a subclass says how the packer runs."""

    def setUp(self):
        self.dir = self.make_scratch()
        shutil.copy(PLAYER, self.dir / "lumavant.scr")
        make_show_folder(self.dir / "show")

    def new_saver(self, *extra):
        code, output = self.packer("new", "show", "--output", "Sea.scr", "--title", "By the sea",
                                   "--interval", "5", "--player", "lumavant.scr", *extra)
        self.assertEqual(code, 0, output)
        return self.dir / "Sea.scr"

    def check_json(self, *args):
        code, output = self.packer("check", *args, "--json")
        return code, json.loads(output)

    def test_new_packs_the_folder_in_name_order_with_captions_music_and_preview(self):
        saver = self.new_saver()
        entries = entries_of(saver)
        names = [name for name, _ in entries]
        self.assertEqual(names, ["Sea.ini", "Preview.bmp", *SHOW_ORDER, "tune.mp3", "About.txt"])
        settings = entries[0][1]
        self.assertEqual(settings, (self.dir / "Sea.ini").read_bytes(), "the settings are kept beside the saver")
        lines = ini_lines(settings)
        for line in ["Caption=By the sea", "MediaFile=3", "IntervalTime=5", "File_1=2_cliff_walk.jpg",
                     "File_3=10_beach.jpg", "Caption_1=2 cliff walk", "Caption_2=3 dusk", "Transition_2=Random",
                     "AllowPreview=1", "PicFile=Preview.bmp", "tune.mp3="]:
            self.assertIn(line, lines)
        preview = entries[1][1]
        self.assertEqual(preview[:2], b"BM")
        width, height = int.from_bytes(preview[18:22], "little"), int.from_bytes(preview[22:26], "little")
        self.assertEqual((width, height), (80, 120), "the upright portrait made small")

        without = self.packer("new", "show", "--output", "Bare.scr", "--player", "lumavant.scr", "--no-captions")
        self.assertEqual(without[0], 0, without[1])
        bare = ini_lines((self.dir / "Bare.ini").read_bytes())
        self.assertIn("AllowShowCaption=0", bare)
        self.assertFalse(any(line.startswith("Caption_") for line in bare))

    def test_check_tells_what_the_player_does_with_each_item(self):
        self.new_saver()
        code, report = self.check_json("Sea.scr")
        self.assertEqual(code, 0, report)
        self.assertTrue(report["passed"])
        self.assertEqual(report["problems"], [])
        items = report["items"]
        self.assertEqual([item["file"] for item in items], SHOW_ORDER)
        self.assertEqual([item["kind"] for item in items], ["picture (JPG)", "Flash movie", "picture (JPG)"])
        self.assertEqual(items[0]["size"], {"width": 1200, "height": 1800}, "turned upright by its EXIF flag")
        self.assertEqual(items[0]["shown"], {"width": 720, "height": 1080})
        self.assertEqual(items[2]["shown"], {"width": 1620, "height": 1080})
        self.assertEqual(items[0]["caption"], "2 cliff walk")
        self.assertEqual(report["music"], ["tune.mp3"])

        code, text = self.packer("check", "Sea.scr")
        self.assertEqual(code, 0, text)
        rows = [line for line in text.splitlines() if line.strip()[:1].isdigit()]
        self.assertEqual(len(rows), 3, text)
        for row, name in zip(rows, SHOW_ORDER):
            self.assertIn(name, row)
        self.assertIn("shown at 720 x 1080 on 1920 x 1080", rows[0])
        self.assertIn("No problems", text)

    def test_check_names_what_will_go_wrong_with_its_reason(self):
        self.new_saver()
        settings = (self.dir / "Sea.ini").read_bytes().decode("latin-1")
        settings = settings.replace("MediaFile=3", "MediaFile=5")
        settings = settings.replace("File_3=10_beach.jpg", "File_3=10_beach.jpg\r\nFile_4=clip.flv\r\nFile_5=gone.jpg")
        settings += "[Flash]\r\nRandomPosition=1\r\n[General]\r\nCaptionPosition=7\r\n"
        (self.dir / "Broken.ini").write_bytes(settings.encode("latin-1"))
        (self.dir / "show" / "clip.flv").write_bytes(b"FLV\x01\x05")
        (self.dir / "show" / "extra.jpg").write_bytes((self.dir / "show" / "10_beach.jpg").read_bytes())
        media = [f"show/{name}" for name in [*SHOW_ORDER, "tune.mp3", "About.txt", "clip.flv", "extra.jpg"]]
        code, output = self.packer("pack", "--player", "lumavant.scr", "--settings", "Broken.ini",
                                   "--preview", "Sea.preview.bmp", "--output", "Broken.scr", *media)
        self.assertEqual(code, 0, output)

        code, report = self.check_json("Broken.scr")
        self.assertEqual(code, 1)
        problems = {p["where"]: p["what"] for p in report["problems"]}
        self.assertIn("did you mean RandomPostion?", problems["[Flash] RandomPosition"])
        self.assertIn("7 is outside 0 to 5", problems["[General] CaptionPosition"])
        self.assertIn("a video of a kind the player does not play", problems["item 4 'clip.flv'"])
        self.assertIn("does not hold it", problems["item 5 'gone.jpg'"])
        self.assertIn("no key of the settings names it", problems["entry 'extra.jpg'"])
        self.assertEqual(len(problems), 5, report["problems"])

        # The same from the settings file and the folder, before packing.
        code, text = self.packer("check", "Broken.ini", "show")
        self.assertEqual(code, 1, text)
        self.assertIn("[Flash] RandomPosition: the player knows no such key (did you mean RandomPostion?)", text)

    def test_the_player_defaults_to_the_one_built_beside_the_packer(self):
        code, output = self.packer("new", "show", "--output", "Default.scr")
        self.assertEqual(code, 0, output)
        saver = (self.dir / "Default.scr").read_bytes()
        player = PLAYER.read_bytes()
        self.assertEqual(saver[1024:len(player)], player[1024:], "the player built beside the packer")


class NativeAuthor(AuthorCases, unittest.TestCase):
    def make_scratch(self):
        folder = Path(tempfile.mkdtemp(prefix="lumavant-author-"))
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def packer(self, *args):
        result = subprocess.run([str(PACKER), *args], cwd=self.dir, capture_output=True, timeout=120)
        return result.returncode, (result.stdout + result.stderr).decode("latin-1")


class WindowsAuthor(AuthorCases, unittest.TestCase):
    def make_scratch(self):
        self.bench = bench()
        folder = Path(tempfile.mkdtemp(prefix="author-", dir=self.bench.drive_c))
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def packer(self, *args):
        process = self.bench.run(WINDOWS_PACKER, *args, cwd=self.dir)
        code = process.wait(120)
        if code is None:
            process.stop()
            self.fail(f"lumavant-pack.exe {' '.join(args)} did not end in 120 s")
        return code, process.log.read_bytes().decode("latin-1")


class ShowOfANewSaver(SaverCase):
    """The saver `new` made runs its show: the first photo upright in the middle of the screen,
    then the movie with its caption in the default red at the top centre (a picture as tall as
    the screen covers the caption, as the show raises the picture area over it)."""

    def shot_until(self, label, seen, timeout):
        """Screenshots until seen(shot) holds or timeout seconds have passed; the last one."""
        deadline = time.time() + timeout
        while True:
            shot = self.shot(label)
            if seen(shot) or time.time() > deadline:
                return shot
            time.sleep(0.3)

    def test_first_photo_then_the_movie_with_its_caption(self):
        folder = make_show_folder(self.bench.work / fresh_name("author"))
        saver = self.folder / f"{fresh_name('New')}.scr"
        subprocess.run([str(PACKER), "new", str(folder), "--output", str(saver), "--interval", "8",
                        "--player", str(PLAYER)], check=True, timeout=120, capture_output=True)
        show = self.bench.run(saver, "/s")
        self.bench.wait_for_window("Lumavant", timeout=30, process=show)
        width, height = self.bench.screen
        # 1200 x 1800 upright, shrunk to 512 x 768 in the middle of 1024 x 768.
        left, right = (width - 512) // 2, (width + 512) // 2

        def photo(shot):
            inside = {shot.pixel(x, height // 2) for x in range(left + 20, right - 20, 16)}
            outside = {shot.pixel(x, height // 2) for x in range(0, left - 8, 16)}
            return len(inside) > 4 and len(outside) == 1

        def caption(shot):
            return any(shot.pixel(x, y)[0] > 180 and shot.pixel(x, y)[1] < 80
                       for x in range(width // 2 - 60, width // 2 + 60) for y in range(2, 20))

        self.assertTrue(photo(self.shot_until("photo", photo, 15)), "the upright photo fills its part of the screen")
        self.assertTrue(caption(self.shot_until("movie", caption, 20)), "a red caption at the top centre")
        self.bench.key("space")
        self.assertIsNotNone(show.wait(15), "a key press ends the show")


if __name__ == "__main__":
    unittest.main()
