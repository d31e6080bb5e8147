"""The show on screens of 96, 144 and 192 DPI under Wine: the caption's letters and the splash's
place grow with the DPI (their figures are 96-DPI figures), so the author's caption reads the same
on a 200 % screen. Each DPI has a bench of its own, whose registry gives Wine that DPI."""
import time
import unittest

from bench import ROOT, SCREEN, Bench, close_enough
from savers import fresh_name, make_picture, pack, settings_text

W, H = SCREEN
RED = (255, 0, 0)


class ShowDpiCase(unittest.TestCase):
    dpi = 96

    @classmethod
    def setUpClass(cls):
        cls.bench = Bench(SCREEN)
        cls.bench.start()
        for key in (r"HKCU\Control Panel\Desktop",
                    r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
            cls.bench._run_wine(["reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                                 str(cls.dpi), "/f"], timeout=60)
        cls.folder = cls.bench.drive_c / "savers"
        cls.folder.mkdir()
        cls.media = cls.bench.work / "media"
        cls.media.mkdir()
        cls.preview = make_picture(cls.media / "preview.png", 64, 48, "#336699")

    @classmethod
    def tearDownClass(cls):
        cls.bench.stop()

    def tearDown(self):
        self.bench.stop_all()

    def scale(self, length):
        return (length * self.dpi + 48) // 96

    def shot_until(self, label, seen, timeout=15):
        out = ROOT / "out" / "wine-screenshots"
        out.mkdir(parents=True, exist_ok=True)
        deadline = time.time() + timeout
        while True:
            shot = self.bench.screenshot(out / f"show-dpi-{self.dpi}-{label}.png")
            if seen(shot) or time.time() > deadline:
                return shot
            time.sleep(0.3)

    def test_caption_letters_and_splash_place_grow_with_the_dpi(self):
        splash = make_picture(self.media / "splash.png", 120, 90, "#0000ff")
        photo = make_picture(self.media / "photo.png", 200, 150, "#00c800")
        sections = {"Main": {"MediaFile": "1"}, "Media": {"File_1": "photo.png"},
                    "Caption": {"Caption_1": "HHHH"}, "Transition": {"Transition_1": "None"},
                    "General": {"CaptionPosition": "0"},
                    "Background": {"Type": "1", "Color": "clBlack"},
                    "Splash": {"AllowSplash": "1", "SplashPic": "splash.png"}}
        saver = pack(self.folder, fresh_name("Dpi"), settings_text(sections), self.preview, [splash, photo])
        show = self.bench.run(saver, "/s")
        self.bench.wait_for_window("Lumavant", timeout=30, process=show)

        corner = self.scale(16)
        shot = self.shot_until("splash", lambda s: close_enough(s.pixel(corner + 2, corner + 2), (0, 0, 255), 12))
        self.assertTrue(close_enough(shot.pixel(corner + 2, corner + 2), (0, 0, 255), 12), "the splash's corner")
        self.assertTrue(close_enough(shot.pixel(corner - 3, corner + 20), (0, 0, 0), 12), "left of the splash")
        self.assertTrue(close_enough(shot.pixel(corner + 20, corner - 3), (0, 0, 0), 12), "above the splash")

        def red_rows(s):
            return [y for y in range(0, 60) if any(close_enough(s.pixel(x, y), RED, 60) for x in range(0, 120))]

        shot = self.shot_until("caption", lambda s: len(red_rows(s)) > 3)
        rows = red_rows(shot)
        self.assertTrue(rows, "a red caption at the top left")
        letters = rows[-1] - rows[0] + 1
        # Capital H of a 12-pixel font stands about 9 pixels at 96 DPI.
        self.assertGreaterEqual(letters, self.scale(12) * 55 // 100, rows)
        self.assertLessEqual(letters, self.scale(12), rows)
        self.assertGreaterEqual(rows[0], self.scale(1), "below the caption's margin")
        self.bench.key("space")
        self.assertIsNotNone(show.wait(15), "a key press ends the show")


class Show96Dpi(ShowDpiCase):
    dpi = 96


class Show144Dpi(ShowDpiCase):
    dpi = 144


class Show192Dpi(ShowDpiCase):
    dpi = 192


del ShowDpiCase  # only the three DPIs run

if __name__ == "__main__":
    unittest.main()
