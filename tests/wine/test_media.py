"""Videos and background music in the real program under Wine: the video window's size, place
and colour on screenshots, the show going on after a video, a broken video skipped, the music
list's order through the media trace (LUMAVANT_MEDIA_TRACE), and both graphs ending with the
show. The media are made by the test with ffmpeg."""
import re
import subprocess
import time
import unittest

from bench import ROOT, SCREEN, build_windows_program, close_enough
from savers import SaverCase, fresh_name, make_picture, pack, settings_text

W, H = SCREEN
RED = (200, 30, 30)
GREEN = (30, 200, 30)


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *map(str, args)],
                   check=True, timeout=120)


def make_mpeg1(path, width, height, colour, seconds=2):
    """An MPEG-1 system stream of one colour ("0xRRGGBB") with a tone."""
    ffmpeg("-f", "lavfi", "-i", f"color=c={colour}:s={width}x{height}:d={seconds}:r=25",
           "-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}",
           "-c:v", "mpeg1video", "-q:v", "2", "-c:a", "mp2", "-b:a", "128k", "-shortest", path)
    return path


def make_avi(path, width, height, colour, seconds=2):
    """An AVI of one colour in Microsoft Video 1, which Windows decodes itself."""
    ffmpeg("-f", "lavfi", "-i", f"color=c={colour}:s={width}x{height}:d={seconds}:r=25",
           "-c:v", "msvideo1", path)
    return path


def make_mp4(path, width, height, colour, seconds=2, video="libx264", audio="aac"):
    """H.264 with AAC in MP4 (or, by its codecs and name, VP9 with Opus in WebM, ...)."""
    ffmpeg("-f", "lavfi", "-i", f"color=c={colour}:s={width}x{height}:d={seconds}:r=25",
           "-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}",
           "-c:v", video, "-pix_fmt", "yuv420p", "-c:a", audio, "-shortest", path)
    return path


def make_m4a(path, seconds):
    ffmpeg("-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}", "-c:a", "aac", path)
    return path


def make_mp3(path, seconds, frequency=440):
    ffmpeg("-f", "lavfi", "-i", f"sine=frequency={frequency}:duration={seconds}",
           "-c:a", "libmp3lame", "-b:a", "64k", path)
    return path


class MediaCase(SaverCase):
    pixel_tolerance = 24

    def setUp(self):
        self.bench.mouse_move(W // 2, H // 2)
        self.trace = self.bench.drive_c / f"trace-{fresh_name('t')}.txt"

    def start_show(self, sections, media=(), wait=1.0, env=None):
        name = fresh_name("Media")
        saver = pack(self.folder, name, settings_text(sections), self.preview, media)
        show = self.bench.run(saver, "/s", env={"LUMAVANT_MEDIA_TRACE": self.bench.windows_path(self.trace),
                                                **(env or {})})
        self.bench.wait_for_window("Lumavant", timeout=30, process=show)
        time.sleep(wait)
        return show

    def trace_lines(self):
        return self.trace.read_text(errors="replace").splitlines() if self.trace.exists() else []

    def wait_for_trace(self, pattern, timeout=30, count=1):
        """The trace's lines so far once count of them match pattern (a regular expression)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            lines = self.trace_lines()
            if len([line for line in lines if re.search(pattern, line)]) >= count:
                return lines
            time.sleep(0.1)
        raise AssertionError(f"no '{pattern}' in the media trace within {timeout} s:\n" + "\n".join(self.trace_lines()))


class Videos(MediaCase):
    def test_full_screen_video_follows_the_show_window(self):
        # Red on the left half, green on the right: where the halves meet shows the width drawn.
        clip = self.media / "halves.mpg"
        ffmpeg("-f", "lavfi", "-i", "color=c=0xC81E1E:s=320x240:d=20:r=25,"
               "drawbox=x=160:y=0:w=160:h=240:color=0x1EC81E:t=fill",
               "-c:v", "mpeg1video", "-q:v", "2", clip)
        self.start_show({"Main": {"MediaFile": "1"}, "Media": {"File_1": "halves.mpg"},
                         "Video": {"DisplaySize": "6"}, "General": {"AllowShowCaption": "0"},
                         "Background": {"Type": "1", "Color": "clNavy"}}, media=[clip])
        self.wait_for_trace("video run")
        before = self.shot_when("full-screen", W - 6, H - 6, GREEN)
        self.assertPixel(before, W // 2 - 12, H // 2, RED)
        self.assertPixel(before, W // 2 + 12, H // 2, GREEN)
        resizer = build_windows_program(ROOT / "tests" / "wine" / "resize_window.c",
                                        self.bench.work / "resize_window.exe")
        self.assertEqual(self.bench.run_to_end(resizer, "TFormMedia", "640", "480"), 0)
        # At 640 x 480 the halves meet at x = 320, and nothing of the picture is left beyond.
        after = self.shot_when("resized", 320 + 12, 240, GREEN)
        self.assertPixel(after, 320 - 12, 240, RED)
        self.assertPixel(after, 320 + 12, 240, GREEN)
        self.assertPixel(after, 634, 474, GREEN)
        for x, y in [(700, 100), (100, 600), (W - 6, H - 6)]:
            self.assertFalse(close_enough(after.pixel(x, y), GREEN, 40) or close_enough(after.pixel(x, y), RED, 40),
                             (x, y, after.pixel(x, y)))

    def test_mpeg1_in_original_size_centred_then_the_next_picture(self):
        clip = make_mpeg1(self.media / "red.mpg", 320, 240, "0xC81E1E", seconds=4)
        picture = make_picture(self.media / "blue.png", 300, 200, "#1e1ec8")
        show = self.start_show({"Main": {"MediaFile": "2"}, "Media": {"File_1": "red.mpg", "File_2": "blue.png"},
                                "Transition": {"Transition_2": "None"}, "Image": {"IntervalTime": "2"},
                                "General": {"AllowShowCaption": "0"},
                                "Background": {"Type": "1", "Color": "clNavy"}}, media=[clip, picture])
        lines = self.wait_for_trace("video run")
        render = next(line for line in lines if "video render" in line)
        self.assertIn("320x240", render)
        self.assertRegex(render, "(?i)DirectSound|audio renderer|waveout", "the video's own sound is rendered too")
        shot = self.shot_when("playing", W // 2, H // 2, RED)
        # 320 x 240 on 1024 x 768 is centred at 352, 264.
        for x, y in [(352 + 2, 264 + 2), (W // 2, H // 2), (352 + 317, 264 + 237)]:
            self.assertPixel(shot, x, y, RED)
        for x, y in [(352 - 3, H // 2), (352 + 323, H // 2), (W // 2, 264 - 3), (W // 2, 264 + 243)]:
            self.assertPixel(shot, x, y, (0, 0, 128), tolerance=0)

        self.wait_for_trace("video end event", timeout=15)
        time.sleep(0.5)
        ended = self.shot("ended")
        self.assertPixel(ended, W // 2, H // 2, (0, 0, 0), tolerance=0)  # the window stays, black
        picture = self.shot_when("picture", W // 2, H // 2, (30, 30, 200))
        self.assertPixel(picture, W // 2, H // 2, (30, 30, 200))
        self.assertPixel(picture, 352 + 2, 264 + 2, (0, 0, 128), tolerance=0)  # the video window is gone
        self.assertTrue(show.running())

    def test_avi_at_full_screen_size(self):
        clip = make_avi(self.media / "green.avi", 160, 120, "0x1EC81E", seconds=3)
        self.start_show({"Main": {"MediaFile": "1"}, "Media": {"File_1": "green.avi"},
                         "Video": {"DisplaySize": "6", "RandomPosition": "1"},
                         "General": {"AllowShowCaption": "0"},
                         "Background": {"Type": "1", "Color": "clNavy"}}, media=[clip])
        self.assertIn("160x120", next(line for line in self.wait_for_trace("video run") if "video render" in line))
        shot = self.shot_when("full", W // 2, H // 2, GREEN)
        for x, y in [(1, 1), (W - 2, 1), (1, H - 2), (W - 2, H - 2), (W // 2, H // 2)]:
            self.assertPixel(shot, x, y, GREEN)

    def test_broken_avi_is_skipped_without_a_message(self):
        broken = self.media / "broken.avi"
        broken.write_bytes(b"RIFF\x10\x00\x00\x00AVI LIST this is no movie at all" * 4)
        picture = make_picture(self.media / "cyan.png", 300, 200, "#1ec8c8")
        show = self.start_show({"Main": {"MediaFile": "2"}, "Media": {"File_1": "broken.avi", "File_2": "cyan.png"},
                                "Transition": {"Transition_2": "None"}}, media=[broken, picture])
        # DirectShow refuses it, then Media Foundation: Wine's source takes about 9 s to give up
        # on a file that is no movie.
        self.wait_for_trace("video failed", count=2)
        shot = self.shot_when("skipped", W // 2, H // 2, (30, 200, 200))
        self.assertPixel(shot, W // 2, H // 2, (30, 200, 200))
        self.assertEqual(len(self.bench.windows("Lumavant", process=show)), 1, "no message box")
        self.assertTrue(show.running())


class CurrentFormats(MediaCase):
    """MP4, Matroska and WebM items. Wine's DirectShow plays them through GStreamer; Windows'
    cannot, and there they go to Media Foundation, which LUMAVANT_MEDIA_FOUNDATION=first makes
    the first choice here too."""
    MEDIA_FOUNDATION_FIRST = {"LUMAVANT_MEDIA_FOUNDATION": "first"}

    def show_video_then_picture(self, clip, env=None):
        picture = make_picture(self.media / "blue.png", 300, 200, "#1e1ec8")
        return self.start_show({"Main": {"MediaFile": "2"}, "Media": {"File_1": clip.name, "File_2": "blue.png"},
                                "Transition": {"Transition_2": "None"}, "Image": {"IntervalTime": "2"},
                                "General": {"AllowShowCaption": "0"},
                                "Background": {"Type": "1", "Color": "clNavy"}}, media=[clip, picture], env=env)

    def assert_centred_320x240(self, shot, colour):
        for x, y in [(352 + 2, 264 + 2), (W // 2, H // 2), (352 + 317, 264 + 237)]:
            self.assertPixel(shot, x, y, colour)
        for x, y in [(352 - 3, H // 2), (352 + 323, H // 2), (W // 2, 264 - 3), (W // 2, 264 + 243)]:
            self.assertPixel(shot, x, y, (0, 0, 128), tolerance=0)

    def test_each_container_is_a_video_in_its_size_and_the_show_goes_on(self):
        for name, video, audio, colour, rgb in [("red.mp4", "libx264", "aac", "0xC81E1E", RED),
                                                ("green.m4v", "libx264", "aac", "0x1EC81E", GREEN),
                                                ("red.mkv", "libx264", "aac", "0xC81E1E", RED),
                                                ("green.webm", "libvpx-vp9", "libopus", "0x1EC81E", GREEN)]:
            with self.subTest(name):
                self.setUp()
                clip = make_mp4(self.media / name, 320, 240, colour, seconds=4, video=video, audio=audio)
                show = self.show_video_then_picture(clip)
                render = next(line for line in self.wait_for_trace("video run") if "video render" in line)
                self.assertIn("320x240", render)
                self.assert_centred_320x240(self.shot_when(f"playing-{name}", W // 2, H // 2, rgb), rgb)
                self.wait_for_trace("video end event", timeout=20)
                self.assertPixel(self.shot_when(f"after-{name}", W // 2, H // 2, (30, 30, 200)),
                                 W // 2, H // 2, (30, 30, 200))
                self.assertTrue(show.running())
                show.stop()

    def test_media_foundation_plays_an_mp4_in_the_size_rules_and_hands_back(self):
        clip = make_mp4(self.media / "red.mp4", 320, 240, "0xC81E1E", seconds=3)
        show = self.show_video_then_picture(clip, env=self.MEDIA_FOUNDATION_FIRST)
        lines = self.wait_for_trace("video run")
        self.assertIn("320x240 through Media Foundation", next(line for line in lines if "video render" in line))
        self.assertIn("EVR, audio renderer", next(line for line in lines if "video run" in line))
        # The window the renderer draws into sits where the size rule puts a 320 x 240 video.
        # (Wine 8's enhanced video renderer leaves it black on Xvfb; Windows draws the picture.)
        time.sleep(1.0)
        shot = self.shot("media-foundation")
        self.assertPixel(shot, 352 - 3, H // 2, (0, 0, 128), tolerance=0)
        self.assertPixel(shot, 352 + 323, H // 2, (0, 0, 128), tolerance=0)
        self.assertFalse(close_enough(shot.pixel(W // 2, H // 2), (0, 0, 128), 0), "the video window is up")
        # Wine's session does not always report the end (it did not on one fresh machine); the
        # show's own watchdog, the file's length and a grace, hands back then.
        self.wait_for_trace("video end (event session|overdue)", timeout=20)
        self.assertPixel(self.shot_when("after-media-foundation", W // 2, H // 2, (30, 30, 200)),
                         W // 2, H // 2, (30, 30, 200))
        self.wait_for_trace("video session closed")  # on the player's thread, soon after
        self.assertTrue(show.running())

    def test_broken_mp4_is_skipped_after_both_players_refuse_it(self):
        broken = self.media / "broken.mp4"
        broken.write_bytes(b"\0\0\0\x18ftypisom this is no movie at all" * 8)
        picture = make_picture(self.media / "cyan.png", 300, 200, "#1ec8c8")
        show = self.start_show({"Main": {"MediaFile": "2"}, "Media": {"File_1": "broken.mp4", "File_2": "cyan.png"},
                                "Transition": {"Transition_2": "None"}}, media=[broken, picture])
        lines = self.wait_for_trace("video failed", count=2)
        self.assertTrue(any("video failed" in line and "Media Foundation" not in line for line in lines))
        shot = self.shot_when("skipped", W // 2, H // 2, (30, 200, 200))
        self.assertPixel(shot, W // 2, H // 2, (30, 200, 200))
        self.assertEqual(len(self.bench.windows("Lumavant", process=show)), 1, "no message box")

    def test_m4a_track_plays_whole_through_media_foundation(self):
        song = make_m4a(self.media / "song.m4a", 3)
        self.start_show({"Music": {"PlayingMode": "Complete", "PlayingOrder": "0"},
                         "MusicFile": {"song.m4a": ""}}, media=[song], env=self.MEDIA_FOUNDATION_FIRST)
        lines = self.wait_for_trace("music stop", timeout=40)
        self.assertTrue(any(re.search(r"music open .*song.m4a length 3 s through Media Foundation", line)
                            for line in lines), lines)
        stop = next(re.search(r"music stop .* at ([\d.?]+) s", line).group(1) for line in lines if "music stop" in line)
        self.assertGreaterEqual(float(stop), 2.5, lines)


class Music(MediaCase):
    def test_tracks_play_in_list_order_through_the_null_device(self):
        two = make_mp3(self.media / "two.mp3", 2, 660)
        three = make_mp3(self.media / "three.mp3", 3)
        self.start_show({"Music": {"PlayingMode": "Complete", "PlayingOrder": "0"},
                         "MusicFile": {"three.mp3": "", "two.mp3": ""}}, media=[two, three])
        lines = self.wait_for_trace("music open", timeout=40, count=4)
        opened = [re.search(r"music open .*\\(\w+\.mp3) length (\d+) s", line).groups()
                  for line in lines if "music open" in line]
        self.assertEqual(opened[:4], [("three.mp3", "3"), ("two.mp3", "2"), ("three.mp3", "3"), ("two.mp3", "2")])
        # Each track was stopped where it had played to: the position moves only while the
        # audio renderer consumes the sound.
        stops = [re.search(r"music stop .*\\(\w+\.mp3) at ([\d.]+) s", line).groups()
                 for line in lines if "music stop" in line]
        self.assertGreaterEqual(len(stops), 3, lines)
        for name, position in stops[:3]:
            self.assertGreaterEqual(float(position), 1.5 if name == "two.mp3" else 2.5, lines)

    def test_unplayable_track_is_passed_over(self):
        good = make_mp3(self.media / "good.mp3", 2)
        bad = self.media / "bad.mp3"
        bad.write_bytes(b"ID3 nothing of a track follows" * 8)
        self.start_show({"MusicFile": {"bad.mp3": "", "good.mp3": ""}}, media=[good, bad])
        lines = self.wait_for_trace("music open .*good.mp3", timeout=40, count=2)
        self.assertTrue(any("music failed" in line and "bad.mp3" in line for line in lines), lines)
        self.assertEqual(len(self.bench.windows("Lumavant")), 1, "no message box")


class Ending(MediaCase):
    def test_key_ends_the_show_with_muted_video_and_music_playing(self):
        clip = make_mpeg1(self.media / "long.mpg", 320, 240, "0xC81E1E", seconds=20)
        song = make_mp3(self.media / "song.mp3", 20)
        windows_before = set(self.bench.windows())
        show = self.start_show({"Main": {"MediaFile": "1"}, "Media": {"File_1": "long.mpg"},
                                "Video": {"DontPlaySound": "1"}, "MusicFile": {"song.mp3": ""}},
                               media=[clip, song])
        self.assertIn("video volume -10000 ok", "\n".join(self.wait_for_trace("video run")),
                      "the video's own sound is silenced")
        self.wait_for_trace("music play")
        time.sleep(1.0)
        self.bench.key("Escape")
        self.assertIsNotNone(show.wait(15), "a key ends the show")
        lines = self.trace_lines()
        self.assertTrue(any("video graph released" in line for line in lines), lines)
        self.assertTrue(any("music player closed" in line for line in lines), lines)
        self.assertFalse(any("video end event" in line for line in lines), "the video was still playing")
        left = subprocess.run(["pgrep", "-f", str(show.popen.args[1])], capture_output=True, text=True).stdout.split()
        self.assertEqual(left, [], "no process of the show is left")
        self.assertEqual(set(self.bench.windows()) - windows_before, set())

    def test_moves_over_the_video_follow_the_exit_rules(self):
        clip = make_mpeg1(self.media / "long.mpg", 320, 240, "0xC81E1E", seconds=20)
        show = self.start_show({"Main": {"MediaFile": "1"}, "Media": {"File_1": "long.mpg"},
                                "General": {"AllowMouseMove": "0"}}, media=[clip])
        self.wait_for_trace("video run")
        time.sleep(1.0)
        self.bench.mouse_move(W // 2 + 6, H // 2 + 6)
        self.assertIsNone(show.wait(1.5), "a move of a few pixels over the video is no movement")
        self.bench.mouse_move(W // 2 + 60, H // 2 + 6)
        self.assertIsNotNone(show.wait(15), "a longer move over the video ends the show")


if __name__ == "__main__":
    unittest.main()
