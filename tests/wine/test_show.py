"""The show window under Wine: backgrounds, splash, pictures, captions and the exit rules, checked
on screenshots of the real program."""
import os
import subprocess
import time
import unittest
from pathlib import Path

from bench import ROOT, SCREEN, close_enough
from savers import SaverCase, fresh_name, make_picture, pack, settings_text, write_png

W, H = SCREEN
# Photos by others, kept beside the repository.
EXIF = Path(os.environ.get("LUMAVANT_TESTDATA", ROOT.parent / "shared" / "testdata")) / "exif-orientation"


class ShowCase(SaverCase):
    def setUp(self):
        self.bench.mouse_move(W // 2, H // 2)

    def start_show(self, sections, media=(), wait=2.0, env=None):
        name = fresh_name("Show")
        saver = pack(self.folder, name, settings_text(sections), self.preview, media)
        show = self.bench.run(saver, "/s", env=env)
        self.bench.wait_for_window("Lumavant", timeout=30, process=show)
        time.sleep(wait)
        return show

    def assertEnds(self, show, why):
        self.assertIsNotNone(show.wait(15), why)

    def assertRuns(self, show, why, seconds=1.5):
        self.assertIsNone(show.wait(seconds), why)


class Backgrounds(ShowCase):
    def test_plain_colour_defaults_to_green(self):
        show = self.start_show({"Background": {"Type": "1"}})
        shot = self.shot("green")
        for x, y in [(0, 0), (W - 1, 0), (0, H - 1), (W - 1, H - 1)]:
            self.assertPixel(shot, x, y, (0, 128, 0), tolerance=0)
        self.bench.key("space")
        self.assertEnds(show, "a key press ends the show")

    def test_random_colour_is_one_colour_with_parts_below_255(self):
        self.start_show({"Background": {"Type": "1", "RandomColor": "1"}})
        shot = self.shot("random")
        colour = shot.pixel(0, 0)
        self.assertTrue(all(part <= 254 for part in colour), colour)
        self.assertEqual(shot.pixel(W - 1, H - 1), colour)

    def test_gradient_linear_horizontal_from_blue_to_black(self):
        self.start_show({"Background": {"Type": "2", "GradientDirection": "9"}})
        shot = self.shot("gradient")
        self.assertPixel(shot, 1, H // 2, (0, 0, 255), tolerance=6)
        self.assertPixel(shot, W - 2, H // 2, (0, 0, 0), tolerance=6)
        middle = shot.pixel(W // 2, H // 2)
        self.assertTrue(100 <= middle[2] <= 155, f"the middle is half way: {middle}")

    def picture_background(self, style, keep="0"):
        picture = make_picture(self.media / "bg.png", 200, 100, "#c81e1e")
        return self.start_show({"Background": {"Type": "3", "PicFile": "bg.png", "ImageStyle": style,
                                               "ImageKeep": keep}}, media=[picture])

    def test_background_picture_centred(self):
        self.picture_background("0")
        shot = self.shot("centred")
        self.assertPixel(shot, W // 2, H // 2, (200, 30, 30))
        self.assertPixel(shot, W // 2 - 95, H // 2 - 45, (200, 30, 30))
        self.assertFalse(close_enough(shot.pixel(5, 5), (200, 30, 30)), "corners stay the window's colour")

    def test_background_picture_tiled(self):
        self.picture_background("1")
        shot = self.shot("tiled")
        for x, y in [(5, 5), (W - 5, H - 5), (205, 105)]:
            self.assertPixel(shot, x, y, (200, 30, 30))

    def test_background_picture_stretched(self):
        self.picture_background("2")
        shot = self.shot("stretched")
        for x, y in [(1, 1), (W - 2, H - 2), (W // 2, H // 2)]:
            self.assertPixel(shot, x, y, (200, 30, 30))

    def test_missing_background_picture_tells_the_user_then_the_show_runs(self):
        name = fresh_name("Show")
        picture = make_picture(self.media / "item.png", 300, 200, "#1e64c8")
        saver = pack(self.folder, name, settings_text({
            "Main": {"MediaFile": "1"}, "Media": {"File_1": "item.png"}, "Transition": {"Transition_1": "None"},
            "Background": {"Type": "3", "PicFile": "nowhere.png"}}), self.preview, [picture])
        show = self.bench.run(saver, "/s")
        box = self.bench.wait_for_window("Lumavant", timeout=30, process=show)
        time.sleep(1.0)
        self.shot("message")
        # A click on OK: a key would close the box and its release, which reaches the show once the
        # box has gone, would end the show.
        self.bench.mouse_move(W // 2 + 2, H // 2 + 28)
        self.bench.click(1)
        time.sleep(2.5)
        shot = self.shot("after")
        self.assertTrue(show.running(), "the click that closed the box did not end the show")
        self.assertPixel(shot, W // 2, H // 2, (30, 100, 200))


    # A 100 KB value once went whole into the box, which then showed no text at all.
    def test_setup_error_is_reported_and_the_window_still_ends_on_a_key(self):
        item = make_picture(self.media / "item.png", 300, 200, "#1e64c8")
        for label, colour in (("short value", "Reddish"), ("100 KB value", "7" * 100_000 + "x")):
            with self.subTest(label):
                saver = pack(self.folder, fresh_name("Show"), settings_text({
                    "Main": {"MediaFile": "1"}, "Media": {"File_1": "item.png"},
                    "Transition": {"Transition_1": "None"}, "General": {"CaptionColor": colour},
                    "Background": {"Type": "1", "Color": "clNavy"}}), self.preview, [item])
                show = self.bench.run(saver, "/s")
                self.bench.wait_for_window("Lumavant", timeout=30, process=show)
                time.sleep(1.0)
                boxes = [w for w in self.bench.windows("Lumavant", process=show)
                         if self.bench.window_geometry(w)[2] < W]
                self.assertEqual(len(boxes), 1, "one error box")
                x, y, width, height = self.bench.window_geometry(boxes[0])
                shot = self.shot(f"error-{label.replace(' ', '-')}")
                self.assertLess(width, W // 2, "a message of a few words")
                text = [shot.pixel(tx, ty) for tx in range(x + 60, x + width - 10)
                        for ty in range(y + 10, y + height - 50)]
                self.assertTrue(any(max(p) < 60 for p in text), "the box shows its message")
                self.bench.mouse_move(x + width // 2 + 2, y + height - 22)  # its OK button
                self.bench.click(1)
                time.sleep(2.0)
                shot = self.shot(f"after-{label.replace(' ', '-')}")
                self.assertTrue(show.running())
                # The caption colour comes before the background, so the window keeps its own
                # colour, and no item is ever presented.
                self.assertEqual(shot.pixel(W // 2, H // 2), shot.pixel(3, 3))
                self.assertFalse(close_enough(shot.pixel(W // 2, H // 2), (30, 100, 200)))
                self.assertFalse(close_enough(shot.pixel(3, 3), (0, 0, 128)))
                self.bench.key("space")
                self.assertEnds(show, "an exit input still closes the window")
                self.bench.stop_all()


class SplashAndPictures(ShowCase):
    def test_splash_then_the_first_item(self):
        splash = make_picture(self.media / "splash.png", 200, 150, "#1ec81e")
        item = make_picture(self.media / "item.png", 300, 200, "#1e1ec8")
        self.start_show({"Main": {"MediaFile": "1"}, "Media": {"File_1": "item.png"},
                         "Transition": {"Transition_1": "None"},
                         "Splash": {"AllowSplash": "1", "SplashPic": "splash.png"}},
                        media=[splash, item], wait=0.4)
        first = self.shot("splash")
        self.assertPixel(first, 16 + 100, 16 + 75, (30, 200, 30))
        time.sleep(3.0)
        later = self.shot("item")
        self.assertPixel(later, W // 2, H // 2, (30, 30, 200))

    def test_three_pictures_in_order_centred_with_caption_at_top_centre(self):
        colours = ["#c81e1e", "#1ec81e", "#1e1ec8"]
        sizes = [(400, 300), (1600, 1200), (200, 500)]
        pictures = [make_picture(self.media / f"p{i}.png", w, h, c) for i, ((w, h), c) in enumerate(zip(sizes, colours))]
        sections = {"Main": {"MediaFile": "3"},
                    "Media": {f"File_{i + 1}": p.name for i, p in enumerate(pictures)},
                    "Caption": {"Caption_1": "Red", "Caption_2": "Green", "Caption_3": "Blue"},
                    "Transition": {f"Transition_{i + 1}": "None" for i in range(3)},
                    "General": {"CaptionColor": "clYellow"},
                    "Background": {"Type": "1", "Color": "clBlack"},
                    "Image": {"IntervalTime": "3"}}
        # Each picture is waited for, at most 5 s, less than two intervals: the order is what is
        # checked, not the machine's speed.
        self.start_show(sections, media=pictures, wait=0.5)
        red = self.shot_when("red", W // 2, H // 2, (200, 30, 30))
        self.assertPixel(red, W // 2, H // 2, (200, 30, 30))
        self.assertPixel(red, (W - 400) // 2 + 2, (H - 300) // 2 + 2, (200, 30, 30))
        self.assertPixel(red, (W - 400) // 2 - 3, H // 2, (0, 0, 0))
        self.assertTrue(any(red.pixel(x, 6)[0] > 200 and red.pixel(x, 6)[1] > 200 for x in range(W // 2 - 30, W // 2 + 30)),
                        "a yellow caption at the top centre")
        green = self.shot_when("green", 5, H - 5, (30, 200, 30), timeout=5)
        self.assertPixel(green, 5, H - 5, (30, 200, 30))  # 1600 x 1200 shrunk to fill 1024 x 768
        blue = self.shot_when("blue", W // 2, H // 2, (30, 30, 200), timeout=5)
        self.assertPixel(blue, W // 2, H // 2, (30, 30, 200))
        self.assertPixel(blue, W // 2 - 98, H // 2, (30, 30, 200))  # 200 x 500 fits: not resampled
        self.assertPixel(blue, W // 2 - 103, H // 2, (0, 0, 0))  # the black window around it

    def test_fit_keeps_the_ratio_and_centres(self):
        picture = make_picture(self.media / "wide.png", 400, 100, "#c8c81e")
        self.start_show({"Main": {"MediaFile": "1"}, "Media": {"File_1": "wide.png"},
                         "Transition": {"Transition_1": "None"}, "Image": {"ImagePosition": "Fit"},
                         "Background": {"Type": "1", "Color": "clBlack"}}, media=[picture])
        shot = self.shot("fit")
        # 400 x 100 fitted to 1024 x 768 is 1024 x 256, centred at top 256.
        self.assertPixel(shot, 2, H // 2, (200, 200, 30))
        self.assertPixel(shot, W // 2, 256 + 3, (200, 200, 30))
        self.assertPixel(shot, W // 2, 256 - 4, (0, 0, 0))

    def test_picture_larger_than_the_screen_shows_the_pixels_under_the_cell_centres(self):
        # Four source columns for each screen column, coloured by column mod 4: the centre of
        # each cell falls on the third, so the picture shows blue throughout.
        big = write_png(self.media / "columns.png", 4 * W, 4 * 64, bytes((200, 30, 30, 30, 200, 30, 30, 30, 200, 250, 250, 250)) * W)
        self.start_show({"Main": {"MediaFile": "1"}, "Media": {"File_1": "columns.png"},
                         "Background": {"Type": "1", "Color": "clBlack"}}, [big], wait=4.0)
        shot = self.shot("columns")
        for x in (0, 1, 2, 3, W // 2, W - 1):
            self.assertPixel(shot, x, H // 2, (30, 30, 200))

    def test_huge_png_is_shrunk_to_the_pixels_under_the_cell_centres(self):
        # 16384 x 4096 on 1024 x 768 is 1024 x 256: each screen pixel takes source pixel
        # (16 i + 8, 16 j + 8). Only those are green (top half) or blue (bottom half); every other
        # pixel is red, so a row or column chosen one off shows red.
        red, green, blue = bytes((200, 30, 30)), bytes((30, 200, 30)), bytes((30, 30, 200))
        rows = {colour: (red * 8 + colour + red * 7) * 1024 for colour in (green, blue)}
        plain = red * 16384

        def row(y):
            return rows[green if y < 2048 else blue] if y % 16 == 8 else plain

        huge = write_png(self.media / "huge16384x4096.png", 16384, 4096, row)
        self.start_show({"Main": {"MediaFile": "1"}, "Media": {"File_1": huge.name},
                         "Transition": {"Transition_1": "None"}, "General": {"AllowShowCaption": "0"},
                         "Background": {"Type": "1", "Color": "clBlack"}}, [huge], wait=0)
        top = (H - 256) // 2
        shot = self.shot_when("huge", W // 2, top + 200, (30, 30, 200), timeout=60)
        for x in (0, 1, 2, W // 2, W - 2, W - 1):
            self.assertPixel(shot, x, top, (30, 200, 30))
            self.assertPixel(shot, x, top + 127, (30, 200, 30))
            self.assertPixel(shot, x, top + 128, (30, 30, 200))
            self.assertPixel(shot, x, top + 255, (30, 30, 200))
            self.assertPixel(shot, x, top - 1, (0, 0, 0))
            self.assertPixel(shot, x, top + 256, (0, 0, 0))

    def test_picture_beyond_the_size_limit_is_passed_over_and_the_next_shown(self):
        huge = write_png(self.media / "huge.png", 20000, 20000, bytes((200, 30, 30)) * 20000)
        fine = make_picture(self.media / "fine.png", 200, 100, "#1ec81e")
        self.start_show({"Main": {"MediaFile": "2"}, "Media": {"File_1": "huge.png", "File_2": "fine.png"},
                         "Background": {"Type": "1", "Color": "clBlack"}}, [huge, fine], wait=4.0)
        self.assertPixel(self.shot("after-huge"), W // 2, H // 2, (30, 200, 30))

    def test_undecodable_item_is_skipped(self):
        broken = self.media / "broken.jpg"
        broken.write_bytes(b"\xff\xd8\xff\xe0 this is not really a JPEG")
        good = make_picture(self.media / "good.png", 300, 200, "#1ec8c8")
        show = self.start_show({"Main": {"MediaFile": "2"}, "Media": {"File_1": "broken.jpg", "File_2": "good.png"},
                                "Transition": {"Transition_2": "None"}}, media=[broken, good], wait=2.0)
        shot = self.shot("skipped")
        self.assertPixel(shot, W // 2, H // 2, (30, 200, 200))
        self.assertEqual(len(self.bench.windows("Lumavant")), 1, "no error box")
        self.assertTrue(show.running())

    def test_pictures_our_own_decoders_read(self):
        # Red above, blue below, so that a picture shown upside down is caught; ImageMagick's TGA
        # files are read upside down by other readers too, so TGA gets one colour.
        for extension in ("pcx", "ppm", "pgm", "pbm", "tga"):
            with self.subTest(extension=extension):
                path = self.media / f"halves.{extension}"
                if extension == "tga":
                    subprocess.run(["convert", "-size", "300x200", "xc:#c81e1e", str(path)], check=True)
                else:
                    subprocess.run(["convert", "-size", "300x100", "xc:#ffffff" if extension == "pbm" else "xc:#c81e1e",
                                    "-size", "300x100", "xc:#000000" if extension in ("pbm", "pgm") else "xc:#1e1ec8",
                                    "-append", str(path)], check=True)
                self.start_show({"Main": {"MediaFile": "1"}, "Media": {"File_1": path.name},
                                 "Transition": {"Transition_1": "None"}, "General": {"AllowShowCaption": "0"},
                                 "Background": {"Type": "1", "Color": "clLime"}}, media=[path], wait=2.0)
                shot = self.shot(extension)
                self.bench.stop_all()
                top, bottom = shot.pixel(W // 2, H // 2 - 50), shot.pixel(W // 2, H // 2 + 50)
                self.assertPixel(shot, W // 2 - 152, H // 2, (0, 255, 0))  # the window around it
                if extension == "tga":
                    self.assertPixel(shot, W // 2, H // 2, (200, 30, 30))
                elif extension == "pbm":
                    self.assertEqual((top, bottom), ((255, 255, 255), (0, 0, 0)))
                elif extension == "pgm":
                    self.assertTrue(close_enough(bottom, (0, 0, 0)) and top[0] == top[1] == top[2] and top[0] > 60,
                                    (top, bottom))
                else:
                    self.assertTrue(close_enough(top, (200, 30, 30)) and close_enough(bottom, (30, 30, 200)),
                                    (top, bottom))

    def exif_shot(self, photo):
        self.start_show({"Main": {"MediaFile": "1"}, "Media": {"File_1": photo.name},
                         "Transition": {"Transition_1": "None"}, "Image": {"ImagePosition": "Fit"},
                         "General": {"AllowShowCaption": "0"}}, media=[photo], wait=2.5)
        shot = self.shot(photo.stem)
        self.bench.stop_all()
        return shot

    @unittest.skipUnless((EXIF / "Landscape_6.jpg").exists(), f"test photos not found in {EXIF}")
    def test_photo_with_exif_orientation_6_is_shown_upright(self):
        upright = self.exif_shot(EXIF / "Landscape_1.jpg")
        rotated = self.exif_shot(EXIF / "Landscape_6.jpg")
        # Both fill the screen the same way when the rotated one is turned upright.
        differences = 0
        samples = 0
        for y in range(40, H - 40, 24):
            for x in range(40, W - 40, 24):
                samples += 1
                if not close_enough(upright.pixel(x, y), rotated.pixel(x, y), 40):
                    differences += 1
        self.assertLess(differences, samples * 0.1, f"{differences} of {samples} samples differ")


class ExitRules(ShowCase):
    def test_mouse_moves_end_the_show_past_ten_pixels_only(self):
        self.bench.mouse_move(500, 400)
        show = self.start_show({"General": {"AllowMouseMove": "0"}})
        self.bench.mouse_move(510, 410)
        self.assertRuns(show, "10 pixels is no movement")
        self.bench.mouse_move(511, 410)
        self.assertEnds(show, "11 pixels ends the show")

    def test_mouse_moves_are_free_by_default(self):
        show = self.start_show({})
        self.bench.mouse_move(100, 100)
        self.bench.mouse_move(900, 700)
        self.assertRuns(show, "moving never ends a show that allows it")

    def test_click_ends_the_show(self):
        show = self.start_show({})
        self.bench.click(1)
        self.assertEnds(show, "a click ends the show")



class WideScreen(ShowCase):
    """Camera photos on a 16:9 screen."""

    screen = (1920, 1080)

    def setUp(self):
        self.bench.mouse_move(self.screen[0] // 2, self.screen[1] // 2)

    def test_four_to_three_photo_is_shown_whole(self):
        # Grey with a red band along the top rows and a blue band along the bottom rows: both must
        # be on the screen (the picture shrunk to 1440 x 1080, centred), not cut off.
        photo = self.media / "photo-4x3.png"
        subprocess.run(["convert", "-size", "4000x3000", "xc:#808080",
                        "-fill", "#dc1e1e", "-draw", "rectangle 0,0 3999,59",
                        "-fill", "#1e1edc", "-draw", "rectangle 0,2940 3999,2999", str(photo)],
                       check=True, timeout=120)
        self.start_show({"Main": {"MediaFile": "1"}, "Media": {"File_1": photo.name},
                         "Transition": {"Transition_1": "None"},
                         "Background": {"Type": "1", "Color": "clBlack"}}, media=[photo], wait=3.0)
        shot = self.shot("photo")
        width, height = self.screen
        self.assertPixel(shot, width // 2, 5, (220, 30, 30))  # the top band, 21 rows high
        self.assertPixel(shot, width // 2, height - 6, (30, 30, 220))  # the bottom band
        self.assertPixel(shot, width // 2, height // 2, (128, 128, 128))
        self.assertPixel(shot, 240 + 4, height // 2, (128, 128, 128))  # 1440 wide, centred
        self.assertPixel(shot, 240 - 4, height // 2, (0, 0, 0))
        self.assertPixel(shot, width - 240 - 4, height // 2, (128, 128, 128))
        self.assertPixel(shot, width - 240 + 4, height // 2, (0, 0, 0))


class OneShowAtATime(ShowCase):
    def test_a_second_show_ends_at_once_and_the_first_plays_on(self):
        first = self.start_show({"Background": {"Type": "1"}}, wait=0.5)
        second = self.bench.run(pack(self.folder, fresh_name("Second"), settings_text({}), self.preview, ()), "/s")
        self.assertEqual(second.wait(30), 0, "the second show ends by itself")
        self.assertEqual(len(self.bench.windows("Lumavant")), 1, "the second opened no window")
        self.assertTrue(first.running())
        self.bench.key("space")
        self.assertEnds(first, "a key still ends the first show")
        self.bench.wait_until_no_show_runs()
        self.start_show({}, wait=0)  # once the first has ended, a show starts again


if __name__ == "__main__":
    unittest.main()
