"""The preview in the display settings' miniature monitor, on the real program under Wine. A host
program of ours (preview_host.c, built here) stands in for the display settings: a dark frame
holding a 152 x 112 miniature window into which it starts "SAVER /p <handle>"."""
import os
import re
import signal
import subprocess
import time
import unittest
from pathlib import Path

from bench import ROOT, build_windows_program, close_enough
from savers import SaverCase, fresh_name, pack, settings_text

HOST_SOURCE = ROOT / "tests" / "wine" / "preview_host.c"
FRAME = (100, 100)
MINIATURE = (FRAME[0] + 24, FRAME[1] + 24, 152, 112)  # left, top, width, height on the screen
MAGENTA = (255, 0, 255)  # the miniature's own colour: any of it left means the preview missed it
FRAME_GREY = (48, 48, 48)
QUADRANTS = {"top left": (255, 0, 0), "top right": (0, 255, 0), "bottom left": (0, 0, 255),
             "bottom right": (255, 255, 0)}


def make_quadrants(path):
    """A wide 32 x 8 picture in four colours: stretched over the 4:3 miniature it keeps no
    proportions, so its quadrants meet in the miniature's middle."""
    subprocess.run(["convert", "-size", "32x8", "xc:#ff0000",
                    "-fill", "#00ff00", "-draw", "rectangle 16,0 31,3",
                    "-fill", "#0000ff", "-draw", "rectangle 0,4 15,7",
                    "-fill", "#ffff00", "-draw", "rectangle 16,4 31,7", str(path)], check=True, timeout=60)
    return path


class Host:
    """One run of the host program with its preview."""

    def __init__(self, case, saver):
        self.case = case
        self.bench = case.bench
        self.saver = saver
        self.stop_file = self.bench.drive_c / f"stop-{saver.stem}.txt"
        self.process = self.bench.run(case.host_program, str(FRAME[0]), str(FRAME[1]),
                                      self.bench.windows_path(saver), self.bench.windows_path(self.stop_file))

    def report(self, timeout=30):
        """The host's first line: miniature handle, preview process id, face colour."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            match = re.search(rb"miniature (\d+) preview (\d+) face (\d+) (\d+) (\d+)", self.process.log.read_bytes())
            if match:
                return int(match[1]), int(match[2]), tuple(int(v) for v in match.group(3, 4, 5))
            time.sleep(0.2)
        raise AssertionError(f"the host did not start the preview: {self.process.log.read_text(errors='replace')}")

    def preview_pids(self):
        """Process ids of the preview: the saver's processes in the host's process group."""
        wanted = self.bench.windows_path(self.saver).encode()
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                command = Path(f"/proc/{entry}/cmdline").read_bytes().split(b"\0")[0]
                in_group = os.getpgid(int(entry)) == self.process.pid
            except (OSError, ProcessLookupError):
                continue
            if in_group and command == wanted:
                pids.append(int(entry))
        return pids

    def stop(self, how):
        """Ends the host: "destroy" (its windows first), "exit" (its process, windows left to the
        system) or "kill" (killed from outside)."""
        if how == "kill":
            os.kill(self.process.pid, signal.SIGKILL)
        else:
            self.stop_file.write_text(how)
        return self.process.wait(40)

    def end_everything(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)  # the preview too, when it outlived the host
        except ProcessLookupError:
            pass
        self.process.wait(10)


class Preview(SaverCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.host_program = build_windows_program(HOST_SOURCE, cls.bench.work / "preview_host.exe",
                                                 "-lgdi32")
        cls.quadrants = make_quadrants(cls.media / "quadrants.png")

    def setUp(self):
        self.hosts = []

    def tearDown(self):
        for host in self.hosts:
            host.end_everything()
        super().tearDown()

    def start(self, stem, preview_settings):
        name = fresh_name(stem)
        saver = pack(self.folder, name, settings_text({"Preview": preview_settings}), self.quadrants)
        host = Host(self, saver)
        self.hosts.append(host)
        return name, host

    def shot(self, label):
        out = ROOT / "out" / "wine-screenshots"
        out.mkdir(parents=True, exist_ok=True)
        return self.bench.screenshot(out / f"{self.id().split('.')[-1]}-{label}.png")

    def wait_for_miniature(self, label, ready, timeout=40):
        """The first screenshot on which ready(shot) holds; the last one is kept as label."""
        deadline = time.time() + timeout
        while True:
            shot = self.shot(label)
            if ready(shot) or time.time() > deadline:
                return shot
            time.sleep(0.5)

    @staticmethod
    def at(shot, x, y):
        """A pixel of the miniature, from its top-left corner."""
        return shot.pixel(MINIATURE[0] + x, MINIATURE[1] + y)

    def miniature_pixels(self, shot):
        left, top, width, height = MINIATURE
        return {(x, y): shot.pixel(left + x, top + y) for y in range(height) for x in range(width)}

    def assertPreviewEnds(self, host, why):
        deadline = time.time() + 30
        while host.preview_pids() and time.time() < deadline:
            time.sleep(0.5)
        self.assertEqual(host.preview_pids(), [], why)

    def start_picture_preview(self, stem):
        name, host = self.start(stem, {"AllowPreview": "1", "PicFile": "shown.png"})
        host.report()
        shot = self.wait_for_miniature("picture", lambda s: close_enough(self.at(s, 4, 4), QUADRANTS["top left"]))
        self.assertTrue(close_enough(self.at(shot, 4, 4), QUADRANTS["top left"]), "the preview picture never showed")
        return name, host, shot

    def test_picture_is_stretched_over_the_whole_miniature(self):
        name, host, shot = self.start_picture_preview("Picture")
        width, height = MINIATURE[2], MINIATURE[3]
        # The preview is 153 x 113, one pixel more each way than the miniature, so the quadrants
        # meet at 76.5, 56.5; the frame clips the rest.
        samples = {"top left": [(1, 1), (70, 50), (1, 50), (70, 1)],
                   "top right": [(width - 2, 1), (84, 50), (width - 2, 50), (84, 1)],
                   "bottom left": [(1, height - 2), (70, 63), (1, 63), (70, height - 2)],
                   "bottom right": [(width - 2, height - 2), (84, 63), (width - 2, 63), (84, height - 2)]}
        for quadrant, points in samples.items():
            for x, y in points:
                self.assertTrue(close_enough(self.at(shot, x, y), QUADRANTS[quadrant], 24),
                                f"{quadrant} at {x},{y} of the miniature is {self.at(shot, x, y)}")
        left_over = [p for p, colour in self.miniature_pixels(shot).items() if close_enough(colour, MAGENTA)]
        self.assertEqual(left_over, [], "the picture covers the whole miniature")
        for x, y in ((MINIATURE[0] - 1, MINIATURE[1] - 1), (MINIATURE[0] + width, MINIATURE[1] + height),
                     (MINIATURE[0] + width + 5, MINIATURE[1] + 5)):
            self.assertEqual(shot.pixel(x, y), FRAME_GREY, f"nothing is drawn outside the miniature ({x},{y})")

        work = self.bench.temp / name
        self.assertEqual((work / "shown.png").read_bytes(), self.quadrants.read_bytes(),
                         "the package's second entry under the name PicFile gives")
        self.assertEqual(host.stop("destroy"), 0, "closing the host ends the preview (the host waits 20 s)")
        self.assertFalse(work.exists(), "the preview removes its picture and the emptied working folder")

    def test_icon_is_centred_at_its_own_size_on_the_face_colour(self):
        name, host = self.start("Icon", {"AllowPreview": "0", "PicFile": "shown.png"})
        face = host.report()[2]
        shot = self.wait_for_miniature("icon", lambda s: close_enough(self.at(s, 2, 2), face, 2))
        pixels = self.miniature_pixels(shot)
        drawn = [p for p, colour in pixels.items() if not close_enough(colour, face, 2)]
        self.assertTrue(drawn, "the icon is drawn")
        self.assertFalse([p for p in drawn if close_enough(pixels[p], MAGENTA)], "the face colour covers the miniature")
        xs, ys = [x for x, _ in drawn], [y for _, y in drawn]
        # A 32 x 32 icon centred in 153 x 113: (60.5, 40.5) rounded to the even neighbour.
        self.assertEqual((min(xs), min(ys), max(xs) + 1, max(ys) + 1), (60, 40, 92, 72),
                         "the icon keeps its size and stands in the middle")
        self.assertFalse((self.bench.temp / name).exists(), "icon mode copies no picture")
        self.assertEqual(host.stop("destroy"), 0, "closing the host ends the preview")

    def test_preview_ends_when_the_host_process_ends_without_destroying_its_windows(self):
        for how in ("exit", "kill"):
            with self.subTest(how=how):
                name, host, _ = self.start_picture_preview(f"Orphan{how.title()}")
                self.assertTrue(host.preview_pids(), "the preview runs")
                host.stop(how)
                self.assertPreviewEnds(host, f"the preview ends once its parent's process has gone ({how})")
                self.assertFalse((self.bench.temp / name).exists(), "and cleans up after itself")


if __name__ == "__main__":
    unittest.main()
