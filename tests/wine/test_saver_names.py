"""Names the real program takes from outside, under Wine: its own file name (which names the
working folder and the settings file) and the package's entry names. Whatever they are, nothing is
written outside the working folder, and the show goes on with what it could extract."""
import shutil
import time
import unittest

from bench import ROOT, SCREEN, close_enough
from savers import SaverCase, fresh_name, make_picture, pack, raw_saver, settings_text

W, H = SCREEN
MARK = (200, 30, 30)


def show_settings():
    return settings_text({"Main": {"MediaFile": "1"}, "Media": {"File_1": "mark.png"},
                          "Transition": {"Transition_1": "None"},
                          "Background": {"Type": "1", "Color": "clBlack"}})


class SaverNames(SaverCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.mark = make_picture(cls.media / "mark.png", 600, 400, "#c81e1e")

    def listing(self, folder):
        return {p.name for p in folder.iterdir()} if folder.exists() else set()

    def assertShowRuns(self, show, label):
        """The show window comes up with the picture on it, and no message box stands over it."""
        self.bench.wait_for_window("Lumavant", timeout=30, process=show)
        deadline = time.time() + 30
        while True:
            shot = self.bench.screenshot()
            if close_enough(shot.pixel(W // 2, H // 2), MARK) or time.time() > deadline:
                break
            time.sleep(0.5)
        out = ROOT / "out" / "wine-screenshots"
        out.mkdir(parents=True, exist_ok=True)
        self.bench.screenshot(out / f"{self.id().split('.')[-1]}-{label.replace('.', '_').replace(' ', '_')}.png")
        self.assertTrue(close_enough(shot.pixel(W // 2, H // 2), MARK),
                        f"{label}: the picture is shown, got {shot.pixel(W // 2, H // 2)}")
        sizes = [self.bench.window_geometry(w)[2:] for w in self.bench.windows("Lumavant", process=show)]
        self.assertEqual(sizes, [(W, H)], f"{label}: only the show window, no message box")
        self.bench.key("space")
        self.assertIsNotNone(show.wait(20), f"{label}: a key ends the show")
        self.bench.stop_all()

    # A program file named "...scr" once made the working folder Temp\..\, so the entries went
    # into the folder above Temp and were deleted from there later; ".scr" and "..scr" put them
    # straight into Temp.
    def test_program_name_that_is_no_folder_name_gets_a_folder_of_its_own(self):
        temp, above = self.bench.temp, self.bench.temp.parent
        for program_name in ["...scr", "..scr", ".scr", "a .scr"]:
            with self.subTest(program_name):
                saver = pack(self.folder, fresh_name("Odd"), show_settings(), self.preview, [self.mark])
                odd = self.folder / program_name
                shutil.move(saver, odd)
                temp_before, above_before = self.listing(temp), self.listing(above)
                settings_before = self.listing(self.bench.system32)

                self.assertShowRuns(self.bench.run(odd, "/s"), program_name)

                self.assertEqual(self.listing(above), above_before, "nothing lands above Temp")
                new_in_temp = self.listing(temp) - temp_before
                self.assertEqual(len(new_in_temp), 1, f"one new folder in Temp, got {new_in_temp}")
                work = temp / new_in_temp.pop()
                self.assertTrue(work.is_dir())
                self.assertIn("mark.png", self.listing(work))
                new_settings = self.listing(self.bench.system32) - settings_before
                self.assertEqual(new_settings, {work.name + ".ini"}, "the settings file takes the same name")
                self.assertEqual((self.bench.system32 / (work.name + ".ini")).read_bytes(),
                                 show_settings().encode(), "whole, and nothing else left beside it")

    # Read by the ANSI calls, "\u03a9mega.scr" came back as "Omega.scr", a file that is not
    # there: the show gave an error box over a blank screen, and the dialog and the preview
    # read no package. The 8.3 form names the program instead.
    def test_program_names_outside_the_code_page_show_their_pictures(self):
        for program_name in ["\u03a9mega.scr", "\u65e5\u672c.scr"]:
            with self.subTest(program_name):
                folder = self.bench.drive_c / fresh_name("Intl")
                saver = folder / program_name
                shutil.move(pack(folder, fresh_name("Intl"), show_settings(), self.preview, [self.mark]), saver)
                self.assertShowRuns(self.bench.run(saver, "/s"), program_name)
                dialog = self.bench.run(saver, "/c")
                self.bench.wait_for_window("^Options$", timeout=60, process=dialog)
                time.sleep(1.5)
                titles = [self.bench.xdotool("getwindowname", w) for w in self.bench.windows(process=dialog)]
                self.assertEqual(titles, ["Options"], "the dialog and no error box")
                self.bench.stop_all()

    # One entry that passed the name filter but that Windows cannot create once stopped the whole
    # set-up with an error box and left a grey window.
    def test_entries_windows_cannot_create_are_skipped_and_the_show_goes_on(self):
        name = fresh_name("Devices")
        work = self.bench.temp / name
        too_long = "n" * (259 - len(self.bench.windows_path(self.bench.temp)) - len(name) - 1) + ".png"
        skipped = ["CONIN$", "CONOUT$", "conin$.txt", "COM0", "LPT0.jpg", "COM\xb9", "lpt\xb2.png",
                   "COM\xb3.txt", too_long]
        entries = [(f"{name}.ini", show_settings().encode()), ("preview.png", self.preview.read_bytes())]
        entries += [(entry, b"not for a device") for entry in skipped]
        entries.append(("mark.png", self.mark.read_bytes()))
        saver = raw_saver(self.folder / f"{name}.scr", entries)

        self.assertShowRuns(self.bench.run(saver, "/s"), "device names")
        self.assertEqual(self.listing(work), {f"{name}.ini", "preview.png", "mark.png"})


if __name__ == "__main__":
    unittest.main()
