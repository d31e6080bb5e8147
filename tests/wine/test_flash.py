"""Flash movies in the show under Wine: the panel's place and size, the movie's colours on the
screen, the end of a movie and the next item, a hidden panel's movie and a full-size panel when
the window's size changes, movies that cannot be played, text fields drawn with the system's
fonts, a GIF inside a movie, and the mouse over the panel. The movies are written by our swf-movie command."""
import subprocess
import time

from bench import ROOT, SCREEN, Screenshot, build_windows_program, close_enough
from savers import fresh_name, make_picture
from test_show import ShowCase

W, H = SCREEN
SWF_MOVIE = ROOT / "build" / "native" / "swf-movie"
MAGENTA, RED, GREEN = (200, 40, 160), (224, 32, 32), (32, 192, 64)
BLUE = (30, 30, 200)


def make_movie(path, width, height, frames=1, kind="panes"):
    """A stage in magenta with a red top-left and a green top-right quarter (with more than one
    frame, a white square moving 10 px a frame along the bottom); "stopping" movies stop on their
    last frame by a script."""
    subprocess.run([str(SWF_MOVIE), kind, str(width), str(height), str(frames), str(path)],
                   check=True, timeout=30)
    return path


def make_slow_script_movie(path, width, height):
    """A green stage whose first frame's script sorts a 2^20-element array over and over."""
    subprocess.run([str(SWF_MOVIE), "slow-script", str(width), str(height), str(path)],
                   check=True, timeout=30)
    return path


class FlashCase(ShowCase):
    def movie_show(self, flash, media, files, wait=1.2, interval="8", env=None):
        sections = {"Main": {"MediaFile": str(len(files))},
                    "Media": {f"File_{i + 1}": name for i, name in enumerate(files)},
                    "Transition": {f"Transition_{i + 1}": "None" for i in range(len(files))},
                    "General": {"AllowShowCaption": "0"},
                    "Background": {"Type": "1", "Color": "clBlack"},
                    "Image": {"IntervalTime": interval},
                    "Flash": flash}
        return self.start_show(sections, media=media, wait=wait, env=env)

    def assertMovieColour(self, shot, left, top, width, height, colour=(40, 160, 90)):
        """The movie's one colour fills the rectangle."""
        for x, y in [(left + 3, top + 3), (left + width - 4, top + height - 4),
                     (left + width // 2, top + height // 2)]:
            self.assertPixel(shot, x, y, colour, tolerance=12)

    def assertMovieAt(self, shot, left, top, width, height):
        """The movie's panes and background inside the rectangle, the black show window just
        outside it."""
        self.assertPixel(shot, left + 3, top + 3, RED, tolerance=12)
        self.assertPixel(shot, left + width - 4, top + 3, GREEN, tolerance=12)
        self.assertPixel(shot, left + width // 2, top + height - 4, MAGENTA, tolerance=12)
        self.assertPixel(shot, left + 3, top + height - 4, MAGENTA, tolerance=12)
        outside = [(left - 3, top + height // 2), (left + width + 2, top + height // 2),
                   (left + width // 2, top - 3), (left + width // 2, top + height + 2)]
        for x, y in outside:
            if 0 <= x < W and 0 <= y < H:
                self.assertPixel(shot, x, y, (0, 0, 0), tolerance=12)


class FlashPlacement(FlashCase):
    def test_original_size_is_centred(self):
        movie = make_movie(self.media / "panes.swf", 400, 300)
        self.movie_show({"DisplaySize": "0"}, [movie], ["panes.swf"])
        self.assertMovieAt(self.shot("original"), (W - 400) // 2, (H - 300) // 2, 400, 300)

    def test_half_original_size_of_an_odd_movie(self):
        movie = make_movie(self.media / "odd.swf", 301, 201)
        self.movie_show({"DisplaySize": "2"}, [movie], ["odd.swf"])
        # 150 x 100 at round((1024 - 150) / 2) = 437 and round((768 - 100) / 2) = 334.
        self.assertMovieAt(self.shot("half"), 437, 334, 150, 100)

    def test_full_screen_fills_the_window(self):
        movie = make_movie(self.media / "panes.swf", 400, 300)
        self.movie_show({"DisplaySize": "6"}, [movie], ["panes.swf"])
        shot = self.shot("full")
        self.assertPixel(shot, 5, 5, RED, tolerance=12)
        self.assertPixel(shot, W - 6, 5, GREEN, tolerance=12)
        self.assertPixel(shot, W // 2, H - 6, MAGENTA, tolerance=12)
        self.assertPixel(shot, 5, H // 2 + 5, MAGENTA, tolerance=12)


class FlashTiming(FlashCase):
    def test_one_frame_movie_gives_way_after_two_seconds_and_one_interval(self):
        movie = make_movie(self.media / "still.swf", 400, 300)
        picture = make_picture(self.media / "blue.png", 300, 200, "#1e1ec8")
        show = self.movie_show({"DisplaySize": "0"}, [movie, picture], ["still.swf", "blue.png"],
                               wait=0.3, interval="1")
        movie_seen = picture_seen = None
        deadline = time.time() + 12
        while time.time() < deadline and picture_seen is None:
            shot = self.bench.screenshot()
            now = time.time()
            if movie_seen is None and close_enough(shot.pixel(W // 2, (H + 300) // 2 - 4), MAGENTA, 12):
                movie_seen = now
                self.shot("movie")
            if close_enough(shot.pixel(W // 2, H // 2), BLUE):
                picture_seen = now
            time.sleep(0.1)
        self.assertIsNotNone(movie_seen, "the movie was shown")
        self.assertIsNotNone(picture_seen, "the picture came after the movie")
        after = self.shot("picture")
        # The movie ends 2 s after it starts; the picture comes one interval (1 s) later.
        self.assertGreater(picture_seen - movie_seen, 2.3)
        self.assertLess(picture_seen - movie_seen, 6.0)
        self.assertPixel(after, (W - 400) // 2 + 3, (H + 300) // 2 - 4, (0, 0, 0), tolerance=12)
        self.assertTrue(show.running())


    def test_movie_its_script_stops_gives_way_after_two_seconds_at_rest(self):
        # 12 frames at 12 frames/s, the last one with stop(): the white square comes to rest at
        # x = 110 after a second and stays there; the show goes on 2 s later, then one interval.
        movie = make_movie(self.media / "stops.swf", 400, 300, frames=12, kind="stopping")
        picture = make_picture(self.media / "blue.png", 300, 200, "#1e1ec8")
        show = self.movie_show({"DisplaySize": "0"}, [movie, picture], ["stops.swf", "blue.png"],
                               wait=0.3, interval="1")
        left, top = (W - 400) // 2, (H - 300) // 2
        rest_seen = picture_seen = None
        deadline = time.time() + 15
        while time.time() < deadline and picture_seen is None:
            shot = self.bench.screenshot()
            now = time.time()
            if rest_seen is None and close_enough(shot.pixel(left + 115, top + 295), (255, 255, 255), 12):
                rest_seen = now
                resting = self.shot("resting")
            if close_enough(shot.pixel(W // 2, H // 2), BLUE):
                picture_seen = now
            time.sleep(0.1)
        self.assertIsNotNone(rest_seen, "the movie came to rest on its last frame")
        self.assertPixel(resting, left + 5, top + 295, MAGENTA, tolerance=12)
        self.assertIsNotNone(picture_seen, "the picture came after the movie")
        self.shot("picture")
        self.assertGreater(picture_seen - rest_seen, 2.0)
        self.assertLess(picture_seen - rest_seen, 6.0)


class FlashSound(FlashCase):
    def test_movie_with_a_soundtrack_plays_through_the_null_device_and_the_show_goes_on(self):
        movie = self.media / "soundtrack.swf"
        subprocess.run([str(SWF_MOVIE), "soundtrack", "400", "300", str(movie)], check=True, timeout=30)
        picture = make_picture(self.media / "blue.png", 300, 200, "#1e1ec8")
        trace = self.bench.drive_c / f"trace-{fresh_name('sound')}.txt"
        show = self.movie_show({"DisplaySize": "0"}, [movie, picture], ["soundtrack.swf", "blue.png"],
                               wait=0.3, interval="6",
                               env={"LUMAVANT_MEDIA_TRACE": self.bench.windows_path(trace)})

        def trace_lines():
            """The trace's lines without their leading time stamps."""
            lines = trace.read_text(errors="replace").splitlines() if trace.exists() else []
            return [line.split(" ", 1)[-1] for line in lines]

        def trace_line(prefix, timeout=0):
            deadline = time.time() + timeout
            while True:
                found = next((line for line in trace_lines() if line.startswith(prefix)), None)
                if found or time.time() >= deadline:
                    return found
                time.sleep(0.1)

        movie_seen = opened = picture_seen = None
        deadline = time.time() + 30
        while time.time() < deadline and picture_seen is None:
            shot = self.bench.screenshot()
            if movie_seen is None and close_enough(shot.pixel(W // 2, (H + 300) // 2 - 4), MAGENTA, 12):
                movie_seen = time.time()
                self.shot("soundtrack")
            opened = opened or trace_line("flash sound output")
            if movie_seen is not None and close_enough(shot.pixel(W // 2, H // 2), BLUE):
                picture_seen = time.time()
            time.sleep(0.1)
        self.assertIsNotNone(movie_seen, "the movie was shown while its sound device opened")
        self.assertIsNotNone(picture_seen, "the show went on to the picture after the movie")
        opened = opened or trace_line("flash sound output", timeout=10)
        self.assertEqual(opened, "flash sound output opened", trace_lines())
        played = trace_line("flash sound frames", timeout=10)
        self.assertIsNotNone(played, trace_lines())
        self.assertGreater(int(played.split()[-1]), 0, "the mixer's samples reached the device")
        self.assertTrue(show.running())


def read_trace(path):
    """The trace's lines as (milliseconds, text) pairs."""
    lines = path.read_text(errors="replace").splitlines() if path.exists() else []
    return [(int(stamp), text) for stamp, _, text in (line.partition(" ") for line in lines)]


def trace_numbers(text):
    """"at 4200 ms of the movie (frame 1), 38 frames drawn" as (4200, 1, 38)."""
    words = text.replace("(", " ").replace(")", " ").replace(",", " ").split()
    return int(words[words.index("ms") - 1]), int(words[words.index("frame") + 1]), \
        int(words[words.index("frames") - 1])


class FlashPanelWindow(FlashCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.resizer = build_windows_program(ROOT / "tests" / "wine" / "resize_window.c",
                                            cls.bench.work / "resize_window.exe")

    def wait_for_trace(self, trace, prefix, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = [(stamp, text) for stamp, text in read_trace(trace) if text.startswith(prefix)]
            if found:
                return found[0]
            time.sleep(0.1)
        self.fail(f"no '{prefix}' in the trace: {read_trace(trace)}")

    def test_hidden_panel_plays_on_without_drawing(self):
        # Two frames at 12 frames/s: the end test sees the mark 20 times within a few seconds,
        # then the picture hides the panel while the movie goes on.
        movie = make_movie(self.media / "two.swf", 400, 300, frames=2)
        picture = make_picture(self.media / "blue.png", 300, 200, "#1e1ec8")
        trace = self.bench.drive_c / f"trace-{fresh_name('hidden')}.txt"
        show = self.movie_show({"DisplaySize": "0"}, [movie, picture], ["two.swf", "blue.png"],
                               wait=0.3, interval="6",
                               env={"LUMAVANT_MEDIA_TRACE": self.bench.windows_path(trace)})
        hidden_at, hidden = self.wait_for_trace(trace, "flash panel hidden")
        shot = self.shot_when("picture", W // 2, H // 2, BLUE)
        self.assertPixel(shot, W // 2, H // 2, BLUE)
        self.assertPixel(shot, (W - 400) // 2 + 3, (H - 300) // 2 + 3, (0, 0, 0), tolerance=12)
        # The hidden movie runs for a while (the next item is due 6 s after the picture); what
        # is measured is the time between the two trace lines, whatever this pause comes to.
        time.sleep(2.0)
        self.bench.key("space")
        self.assertEnds(show, "a key ends the show")
        stopped_at, stopped = self.wait_for_trace(trace, "flash stopped", timeout=5)
        hidden_ms, _, hidden_drawn = trace_numbers(hidden)
        stopped_ms, _, stopped_drawn = trace_numbers(stopped)
        self.assertGreater(hidden_drawn, 10, "the movie was drawn while it showed")
        self.assertEqual(stopped_drawn, hidden_drawn, "nothing was drawn while the panel was hidden")
        # The movie's clock went on with the wall clock (within a few frames' time).
        self.assertGreater(stopped_at - hidden_at, 1500)
        self.assertGreater(stopped_ms - hidden_ms, (stopped_at - hidden_at) - 400, [hidden, stopped])
        self.assertLess(stopped_ms - hidden_ms, (stopped_at - hidden_at) + 400, [hidden, stopped])

    def test_full_size_panel_follows_the_window(self):
        # The next item (the movie again, placed afresh) is a minute away.
        movie = make_movie(self.media / "panes.swf", 400, 300)
        show = self.movie_show({"DisplaySize": "6"}, [movie], ["panes.swf"], interval="60")
        before = self.shot_when("full", W - 6, 5, GREEN)
        self.assertPixel(before, 400, 100, RED, tolerance=12)
        # At 640 x 480 the stage is drawn 1.6 times its size: green from x = 320, magenta from
        # y = 240; beyond the window no movie at all.
        code = self.bench.run_to_end(self.resizer, "TFormMedia", "640", "480")
        self.assertEqual(code, 0, "the show window was resized")
        after = self.shot_when("resized", 400, 100, GREEN)
        self.assertPixel(after, 400, 100, GREEN, tolerance=12)
        self.assertPixel(after, 5, 5, RED, tolerance=12)
        self.assertPixel(after, 634, 5, GREEN, tolerance=12)
        self.assertPixel(after, 100, 300, MAGENTA, tolerance=12)
        self.assertPixel(after, 630, 470, MAGENTA, tolerance=12)
        for x, y in [(700, 100), (100, 600), (W - 6, 5)]:
            self.assertFalse(close_enough(after.pixel(x, y), GREEN, 40) or
                             close_enough(after.pixel(x, y), RED, 40) or
                             close_enough(after.pixel(x, y), MAGENTA, 40), f"no movie at {x},{y}")
        self.assertTrue(show.running())


class FlashPictures(FlashCase):
    def test_gif_in_a_movie_is_its_first_image_on_its_screen(self):
        # A 4 x 2 GIF screen with a 3 x 2 image at (1, 0), one colour transparent, stretched over a
        # blue 400 x 200 stage: a decoder that gives the image alone shifts it a cell to the left.
        movie = self.media / "gif.swf"
        subprocess.run([str(SWF_MOVIE), "gif", str(movie)], check=True, timeout=30)
        self.movie_show({"DisplaySize": "0"}, [movie], ["gif.swf"])
        shot = self.shot("gif")
        rows = [[BLUE, RED, GREEN, BLUE], [BLUE, BLUE, RED, GREEN]]
        left, top = (W - 400) // 2, (H - 200) // 2
        for row, colours in enumerate(rows):
            for column, colour in enumerate(colours):
                self.assertPixel(shot, left + 100 * column + 50, top + 100 * row + 50, colour, tolerance=12)


class BusyMovies(FlashCase):
    def test_a_key_ends_the_show_while_a_script_sorts_without_end(self):
        """The movie sorts an array of 2^20 elements in an endless loop: its frames take all the
        processor time they are allowed, yet the show window answers and a key ends it."""
        movie = make_slow_script_movie(self.media / "busy.swf", 400, 300)
        show = self.movie_show({"DisplaySize": "0"}, [movie], ["busy.swf"], wait=1.0)
        # Each frame's script runs for its whole second of processor time before the frame is
        # drawn; the first comes after a few of them.
        left, top = (W - 400) // 2, (H - 300) // 2
        deadline = time.time() + 20
        while True:
            shot = self.shot("busy")
            try:
                self.assertMovieColour(shot, left, top, 400, 300)
                break
            except AssertionError:
                if time.time() > deadline:
                    raise
                time.sleep(1)
        self.bench.key("Escape")
        self.assertIsNotNone(show.wait(10), "a key ends the show whatever the movie's script does")


class BrokenMovies(FlashCase):
    def check_skipped(self, size, label, bad_movie=None):
        bad = self.media / "bad.swf"
        if bad_movie:
            bad_movie(bad)
        else:
            bad.write_bytes(b"FWS\x08junk")
        picture = make_picture(self.media / "blue.png", 300, 200, "#1e1ec8")
        show = self.movie_show({"DisplaySize": size}, [bad, picture], ["bad.swf", "blue.png"], wait=2.0)
        shot = self.shot(label)
        self.assertPixel(shot, W // 2, H // 2, BLUE)
        self.assertEqual(len(self.bench.windows("Lumavant", process=show)), 1, "no message box")
        self.assertTrue(show.running())

    def test_bad_header_is_skipped_without_a_message(self):
        self.check_skipped("0", "header")

    def test_movie_the_player_refuses_is_skipped_without_a_message(self):
        self.check_skipped("6", "refused")

    def test_movie_refused_while_it_loads_is_skipped_without_a_message(self):
        """Its header is sound, so the panel takes it; the player refuses it on its own thread
        (its bitmaps claim more pixels than one movie may decode), and the show goes on."""
        self.check_skipped("0", "refused-late",
                           lambda path: subprocess.run([str(SWF_MOVIE), "over-budget", "400", "300", str(path)],
                                                       check=True, timeout=30))


class MouseOverMovies(FlashCase):
    def test_click_on_the_movie_ends_the_show(self):
        movie = make_movie(self.media / "panes.swf", 400, 300, frames=12)
        show = self.movie_show({"DisplaySize": "0"}, [movie], ["panes.swf"])
        self.bench.mouse_move(W // 2, H // 2)
        self.bench.click(1)
        self.assertEnds(show, "a click on the movie is an exit input")

    def test_click_allowed_reaches_the_movie_and_the_pointer_shows(self):
        movie = make_movie(self.media / "panes.swf", 400, 300, frames=12)
        show = self.movie_show({"DisplaySize": "0", "AllowMouseClick": "1", "AllowMouseMove": "1"},
                               [movie], ["panes.swf"])
        self.bench.mouse_move(W // 2 + 20, H // 2 + 20)
        self.bench.click(1)
        self.assertRuns(show, "clicks on the movie are the movie's")
        self.bench.key("space")
        self.assertEnds(show, "a key still ends the show")

    def test_click_allowed_presses_the_movies_button(self):
        movie = self.media / "button.swf"
        subprocess.run([str(SWF_MOVIE), "button", "400", "300", str(movie)], check=True, timeout=30)
        show = self.movie_show({"DisplaySize": "0", "AllowMouseClick": "1", "AllowMouseMove": "1"},
                               [movie], ["button.swf"])
        left, top = (W - 400) // 2, (H - 300) // 2
        self.assertPixel(self.shot("before"), left + 300, top + 250, MAGENTA, tolerance=12)
        self.bench.mouse_move(left + 100, top + 75)
        self.bench.click(1)
        # The button's release sends the movie to its blue frame.
        pressed = self.shot_when("pressed", left + 300, top + 250, BLUE)
        self.assertPixel(pressed, left + 300, top + 250, BLUE, tolerance=12)
        self.assertRuns(show, "the click was the movie's")

    def test_moves_that_do_not_end_the_show_reach_the_movie(self):
        # Moves are allowed by the show, not named for the movie: the button still lights up.
        movie = self.media / "button.swf"
        subprocess.run([str(SWF_MOVIE), "button", "400", "300", str(movie)], check=True, timeout=30)
        show = self.movie_show({"DisplaySize": "0", "AllowMouseMove": "1"}, [movie], ["button.swf"])
        left, top = (W - 400) // 2, (H - 300) // 2
        self.assertPixel(self.shot("up"), left + 100, top + 75, (224, 32, 32), tolerance=12)
        self.bench.mouse_move(left + 100, top + 75)
        over = self.shot_when("over", left + 100, top + 75, (255, 220, 0))
        self.assertPixel(over, left + 100, top + 75, (255, 220, 0), tolerance=12)
        self.bench.mouse_move(left + 300, top + 250)
        out = self.shot_when("out", left + 100, top + 75, (224, 32, 32))
        self.assertPixel(out, left + 100, top + 75, (224, 32, 32), tolerance=12)
        self.assertRuns(show, "moves are allowed")


YELLOW = (255, 220, 0)


def ink(shot, left, top, width, height, color, tolerance=40):
    """The pixels of a rectangle of the shot that are close to a colour, relative to its corner."""
    return {(x, y) for y in range(height) for x in range(width)
            if close_enough(shot.pixel(left + x, top + y), color, tolerance)}


class FlashText(FlashCase):
    """The text movie of swf-movie: 320 x 240, a yellow title in _sans in the field (20, 20) to
    (300, 90), white centred text in _serif that wraps in (20, 110) to (300, 230)."""

    def test_device_text_is_drawn_with_the_system_fonts(self):
        movie = self.media / "text.swf"
        subprocess.run([str(SWF_MOVIE), "text", str(movie)], check=True, timeout=30)
        self.movie_show({"DisplaySize": "0"}, [movie], ["text.swf"])
        left, top = (W - 320) // 2, (H - 240) // 2
        deadline = time.time() + 10
        while True:
            shot = self.shot("text")
            title = ink(shot, left, top, 320, 240, YELLOW)
            if len(title) > 300 or time.time() > deadline:
                break
            time.sleep(0.3)
        self.assertGreater(len(title), 300, "the title is drawn in its colour")
        outside = [(x, y) for x, y in title if not (20 <= x < 300 and 20 <= y < 90)]
        self.assertEqual(outside, [], "the title stays inside its field")
        body = ink(shot, left, top + 110, 320, 120, (255, 255, 255))
        self.assertGreater(len(body), 300, "the wrapped text is drawn")
        rows = sorted({y for _, y in body})
        self.assertGreater(rows[-1] - rows[0], 40, "the text wraps onto several lines")
        middle = sum(x for x, _ in body) / len(body)
        self.assertLess(abs(middle - 160), 20, "centred lines")
        # The system's fonts, not the player's built-in one that the native tools draw with.
        builtin_png = self.media / "builtin.png"
        subprocess.run([str(ROOT / "build" / "native" / "swf-render"), str(movie), str(builtin_png)],
                       check=True, timeout=30)
        ppm = subprocess.run(["convert", str(builtin_png), "ppm:-"], check=True, timeout=30,
                             capture_output=True).stdout
        builtin = ink(Screenshot.from_ppm(ppm), 0, 0, 320, 240, YELLOW)
        self.assertGreater(len(title ^ builtin), len(title) // 3, "drawn with a font of the system")
