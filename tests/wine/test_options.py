"""The options dialog (/c) on the real x64 program under Wine, at 96 and 144 DPI: its size, its
pages, what Enter and the close box do to the settings file. Screenshots of every page are kept
in build/screenshots/ for a person to look at."""
import os
import time
import unittest

from bench import BUILD, SCREEN, Bench, close_enough
from savers import fresh_name, make_picture, pack, settings_text

SHOTS = BUILD / "screenshots"

# What Enter (the default button "&OK") writes into an empty settings file.
EMPTY_FILE_SAVED = (
    b"\r\n[General]\r\nAllowMouseMove=1\r\nAllowShowCaption=1\r\nCaptionColor=clRed\r\n"
    b"CaptionPosition=1\r\nOrder=0\r\n"
    b"\r\n[Image]\r\nIntervalTime=8\r\nImagePosition=Center\r\nClearImage=0\r\n"
    b"\r\n[Flash]\r\nDisplaySize=0\r\nRandomPostion=0\r\nAllowMouseMove=0\r\nAllowMouseClick=0\r\n"
    b"AutoEnable=0\r\nFlipEnable=0\r\nFlipTimeInterval=8\r\n"
    b"\r\n[Video]\r\nDisplaySize=0\r\nRandomPosition=0\r\nDontPlaySound=0\r\n")

BANNER = {"AllowBanner": "1", "BannerPic": "BannerPic.png", "BannerHint": "Visit the maker",
          "BannerWeb": "https://maker.example/"}


def is_dark(pixel):
    return sum(pixel) < 3 * 110


class OptionsDialogCase(unittest.TestCase):
    """A bench of the dialog tests' own: Wine's own fonts (the dialog's MS Sans Serif family) are
    made visible to it, and its registry is changed by the tests (DPI, window frames)."""

    dpi = 96

    @classmethod
    def setUpClass(cls):
        cls.bench = Bench(SCREEN)
        cls.bench.start()
        os.symlink("/usr/share/wine/fonts", cls.bench.work / "home" / ".fonts")
        if cls.dpi != 96:
            for key in (r"HKCU\Control Panel\Desktop",
                        r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
                cls.bench._run_wine(["reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                                     str(cls.dpi), "/f"], timeout=60)
        cls.folder = cls.bench.drive_c / "savers"
        cls.folder.mkdir()
        cls.media = cls.bench.work / "media"
        cls.media.mkdir()
        cls.preview = make_picture(cls.media / "preview.png", 64, 48, "#336699")
        cls.banner = make_picture(cls.media / "BannerPic.png", 478, 49, "#1f5f8f", "Sea Dreams")
        (cls.media / "About.txt").write_bytes(b"Sea Dreams\rby Ann\nsince 2003\r\nThanks for watching.")
        (cls.media / "Readme.txt").write_bytes(
            b"Installing\n\nRight-click the file and choose Install. "
            + b"This line is long enough to wrap inside the readme box several times over. " * 4)
        SHOTS.mkdir(parents=True, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.bench.stop()

    def tearDown(self):
        self.bench.stop_all()

    def scale(self, length):
        return length * self.dpi // 96

    def saver(self, stem, sections, media=()):
        name = fresh_name(stem)
        return name, pack(self.folder, name, settings_text(sections) if sections else "", self.preview,
                          list(media))

    def open_dialog(self, saver):
        process = self.bench.run(saver, "/c")
        window = self.bench.wait_for_window("^Options$", timeout=60, process=process)[0]
        time.sleep(1.5)  # let every control paint
        return process, window

    def settings_file(self, name):
        return self.bench.system32 / f"{name}.ini"

    def shot(self, label):
        return self.bench.screenshot(SHOTS / f"options-{self.dpi}dpi-{label}.png")

    def picture_corner(self, shot, window):
        """The top-left corner of the decorative page picture, found by its dark blue sky."""
        x0, y0, width, height = self.bench.window_geometry(window)
        for y in range(y0, y0 + height):
            for x in range(x0, x0 + width // 3):
                r, g, b = shot.pixel(x, y)
                if b > 90 and b > r + 50 and r < 60 and g < 70:  # not the banner
                    return x, y
        self.fail("no page picture on the screen")

    def assert_text_not_clipped(self, shot, left, top, width, height, what):
        """Glyphs cut by the control's right edge leave dark pixels in its last columns."""
        edge = [shot.pixel(x, y) for x in range(left + width - self.scale(2), left + width)
                for y in range(top + 2, top + height - 2)]
        self.assertFalse(any(is_dark(p) for p in edge), f"{what}: text reaches the control's edge")
        inside = [shot.pixel(x, y) for x in range(left + self.scale(20), left + width)
                  for y in range(top, top + height)]
        self.assertTrue(any(is_dark(p) for p in inside), f"{what}: no text where the control is")


class OptionsDialogAt96Dpi(OptionsDialogCase):
    dpi = 96

    def test_enter_writes_the_eighteen_keys_and_ends_the_program(self):
        name, saver = self.saver("OptEnter", {})
        process, window = self.open_dialog(saver)
        self.shot("empty-settings")
        self.bench.xdotool("windowfocus", window)
        self.bench.key("Return")
        self.assertIsNotNone(process.wait(30), "Enter presses OK, which closes the dialog")
        self.assertEqual(self.settings_file(name).read_bytes(), EMPTY_FILE_SAVED)
        self.assertFalse((self.bench.temp / name).exists(), "the working folder is removed")

    # OK once emptied the working folder that a show of the same saver was reading its media
    # from: the show stuck on the picture it had.
    def test_ok_while_a_show_of_the_same_saver_runs_leaves_the_shows_media(self):
        red = make_picture(self.media / "red.png", 320, 240, "#c81e1e")
        blue = make_picture(self.media / "blue.png", 320, 240, "#1e1ec8")
        name, saver = self.saver("OptBesideShow", {
            "Main": {"MediaFile": "2"}, "Media": {"File_1": "red.png", "File_2": "blue.png"},
            "Readme": {"AllowReadme": "1"}, "Banner": BANNER},
            [red, blue, self.banner, self.media / "Readme.txt"])
        work = self.bench.temp / name
        show = self.bench.run(saver, "/s")
        self.bench.wait_for_window("Lumavant", timeout=60, process=show)
        deadline = time.time() + 30
        while not (work / "blue.png").exists() and time.time() < deadline:
            time.sleep(0.2)
        self.assertTrue((work / "blue.png").exists(), "the show extracted its media")

        process, window = self.open_dialog(saver)
        self.bench.xdotool("windowfocus", window)
        self.bench.key("Return")
        self.assertIsNotNone(process.wait(30), "OK closes the dialog")
        self.assertEqual({p.name for p in work.iterdir()}, {f"{name}.ini", "preview.png", "red.png", "blue.png"},
                         "the show's files stay; the dialog's own (banner, readme) are gone")

    # A 100 KB value once went whole into the error box, and the system's box code crashed the
    # dialog (exit code 5).
    def test_huge_caption_colour_gives_a_short_message_and_the_dialog_opens(self):
        name, saver = self.saver("OptHugeColour", {"General": {"CaptionColor": "7" * 100_000 + "x"}})
        process = self.bench.run(saver, "/c")
        box = self.bench.wait_for_window("^Lumavant$", timeout=60, process=process)[0]
        width = self.bench.window_geometry(box)[2]
        self.shot("huge-caption-colour")
        self.assertLess(width, SCREEN[0] // 2, "a message of a few words, not the value")
        self.bench.key("Return", box)
        window = self.bench.wait_for_window("^Options$", timeout=60, process=process)[0]
        self.bench.xdotool("windowfocus", window)
        self.bench.key("alt+F4")
        self.assertEqual(process.wait(30), 0)

    def test_closing_without_ok_leaves_the_settings_file_byte_equal(self):
        original = settings_text({"General": {"CaptionPosition": "4"}, "Image": {"IntervalTime": "77"}})
        name, saver = self.saver("OptClose", {"General": {"CaptionPosition": "4"},
                                              "Image": {"IntervalTime": "77"}})
        process, window = self.open_dialog(saver)
        self.bench.xdotool("windowfocus", window)
        self.bench.key("Escape")  # bound to no button
        time.sleep(1)
        self.assertTrue(process.running(), "Escape does not close the dialog")
        self.bench.key("alt+F4")  # what the close box does
        self.assertIsNotNone(process.wait(30))
        self.assertEqual(self.settings_file(name).read_bytes(), original.encode())

    def test_banner_dialog_has_the_full_client_size_and_every_page_looks_right(self):
        name, saver = self.saver("OptBanner", {
            "Main": {"Caption": "Sea Dreams", "FlashEnable": "1"},
            "Author": {"Name": "Ann", "Organization": "Waves Ltd", "Copyright": "(c) 2003 Ann"},
            "Readme": {"AllowReadme": "1"}, "Banner": BANNER},
            [self.banner, self.media / "About.txt", self.media / "Readme.txt"])
        process, window = self.open_dialog(saver)
        x, y, width, height = self.bench.window_geometry(window)
        self.assertEqual((width, height), (self.scale(478), self.scale(362)))
        shot = self.shot("general")
        self.assertTrue(close_enough(shot.pixel(x + width // 2, y + 5), (0x1f, 0x5f, 0x8f), 24),
                        "the banner picture is stretched across the top")
        px, py = self.picture_corner(shot, window)
        # The page's controls lie to the right of the picture (which sits at 8, 8 in its frame).
        page_x, page_y = px - self.scale(8) - 2, py - self.scale(8) - 2
        self.assert_text_not_clipped(shot, page_x + self.scale(172), page_y + self.scale(32),
                                     self.scale(233), self.scale(17), "chbAllowMouseMove")
        self.assert_text_not_clipped(shot, page_x + self.scale(172), page_y + self.scale(89),
                                     self.scale(176), self.scale(17), "chbAllowShowCaption")
        self.assertTrue(close_enough(shot.pixel(page_x + self.scale(377), page_y + self.scale(118)),
                                     (255, 0, 0)), "the caption colour panel is red")
        for label, dx in (("image", 84), ("video", 160), ("flash", 240)):
            self.bench.mouse_move(px + self.scale(dx), py - self.scale(22))
            self.bench.click()
            time.sleep(1)
            self.shot(label)
        self.bench.mouse_move(x + self.scale(11 + 80), y + self.scale(49 + 5 + 10))
        self.bench.click()
        time.sleep(1)
        shot = self.shot("readme")
        self.bench.mouse_move(x + self.scale(11 + 130), y + self.scale(49 + 5 + 10))
        self.bench.click()
        time.sleep(1)
        shot = self.shot("about")

    def test_settings_hidden_opens_on_about_with_the_title_line(self):
        name, saver = self.saver("OptAbout", {"Main": {"Caption": "A Caption Long Enough To See"},
                                              "General": {"AllowEnabled": "0"}})
        process, window = self.open_dialog(saver)
        x, y, width, height = self.bench.window_geometry(window)
        shot = self.shot("about-only")
        # About's text box has the window colour (white) where the Settings page would have
        # its picture and group boxes.
        memo = shot.pixel(x + self.scale(11 + 4 + 16 + 300), y + self.scale(5 + 24 + 135 + 80))
        self.assertEqual(memo, (255, 255, 255))
        title_row = [shot.pixel(tx, ty) for tx in range(x + self.scale(140), x + self.scale(260))
                     for ty in range(y + self.scale(5 + 24 + 8), y + self.scale(5 + 24 + 22))]
        self.assertTrue(any(is_dark(p) for p in title_row),
                        "the title line goes on past \"Screen Saver Title: \" with the caption")

    def test_outer_height_is_346_without_a_banner_and_taller_with_one(self):
        key = r"HKCU\Software\Wine\X11 Driver"
        # Without frames handed to a window manager Wine draws them itself, so the X window is
        # the whole window, frame and title bar included.
        self.bench._run_wine(["reg", "add", key, "/v", "Decorated", "/d", "N", "/f"], timeout=60)
        try:
            heights = {}
            for stem, sections, media in (
                    ("OptNoBanner", {"Banner": {"AllowBanner": "2"}}, ()),
                    ("OptWithBanner", {"Banner": BANNER}, (self.banner,)),
                    ("OptBannerMissing", {"Banner": dict(BANNER, BannerPic="Missing.png")}, ())):
                name, saver = self.saver(stem, sections, media)
                process, window = self.open_dialog(saver)
                heights[stem] = self.bench.window_geometry(window)[3]
                self.shot(stem)
                process.stop()
                self.bench.stop_all()
            self.assertEqual(heights["OptNoBanner"], self.scale(346))
            self.assertGreater(heights["OptWithBanner"], self.scale(346))
            self.assertEqual(heights["OptBannerMissing"], heights["OptWithBanner"],
                             "a missing banner picture still takes its place, empty")
        finally:
            self.bench._run_wine(["reg", "delete", key, "/v", "Decorated", "/f"], timeout=60)


class OptionsDialogAt144Dpi(OptionsDialogCase):
    dpi = 144

    def test_dialog_is_one_and_a_half_times_as_large_and_its_texts_fit(self):
        name, saver = self.saver("OptDpi", {
            "Main": {"Caption": "Sea Dreams", "FlashEnable": "1"},
            "Author": {"Name": "Ann", "Organization": "Waves Ltd", "Copyright": "(c) 2003 Ann"},
            "Readme": {"AllowReadme": "1"}, "Banner": BANNER},
            [self.banner, self.media / "About.txt", self.media / "Readme.txt"])
        process, window = self.open_dialog(saver)
        x, y, width, height = self.bench.window_geometry(window)
        self.assertEqual((width, height), (717, 543))
        shot = self.shot("general")
        px, py = self.picture_corner(shot, window)
        page_x, page_y = px - self.scale(8) - 2, py - self.scale(8) - 2
        self.assert_text_not_clipped(shot, page_x + self.scale(172), page_y + self.scale(32),
                                     self.scale(233), self.scale(17), "chbAllowMouseMove")
        self.assert_text_not_clipped(shot, page_x + self.scale(172), page_y + self.scale(89),
                                     self.scale(176), self.scale(17), "chbAllowShowCaption")
        for label, dx in (("image", 84), ("video", 160), ("flash", 240)):
            self.bench.mouse_move(px + self.scale(dx), py - self.scale(22))
            self.bench.click()
            time.sleep(1)
            shot = self.shot(label)
            if label == "image":
                for top, text_width, what in ((45, 233, "radioImageCenter"),
                                              (67, 233, "radioImageRandomPosition"),
                                              (136, 217, "chbClearImage")):
                    self.assert_text_not_clipped(shot, page_x + self.scale(156), page_y + self.scale(top),
                                                 self.scale(text_width), self.scale(17), what)
            if label == "flash":
                for top, what in ((95, "chbFlashShowCursor"), (120, "chbFlashAllowClick")):
                    self.assert_text_not_clipped(shot, page_x + self.scale(156), page_y + self.scale(top),
                                                 self.scale(265), self.scale(17), what)
        for label, dx in (("readme", 80), ("about", 130)):
            self.bench.mouse_move(x + self.scale(11 + dx), y + self.scale(49 + 5 + 10))
            self.bench.click()
            time.sleep(1)
            self.shot(label)


if __name__ == "__main__":
    unittest.main()
