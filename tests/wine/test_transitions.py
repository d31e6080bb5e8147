"""Transitions under Wine: each family ends with exactly the new picture on the screen, pixel for
pixel, now that a step sends only the parts it changed."""
import subprocess
import time
import unittest

from bench import SCREEN
from savers import SaverCase, fresh_name, pack, settings_text

W, H = SCREEN


def gradient(path, spec, rotate=False):
    """A full-screen 8-bit picture whose every row and column differs from its neighbours."""
    size = f"{H}x{W}" if rotate else f"{W}x{H}"
    args = ["convert", "-size", size, spec] + (["-rotate", "90"] if rotate else [])
    subprocess.run(args + ["-depth", "8", f"png24:{path}"], check=True, timeout=60)
    return path


def rgb(path):
    return subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True,
                          check=True, timeout=60).stdout


class Transitions(SaverCase):
    def test_each_family_ends_exactly_on_the_new_picture(self):
        old = gradient(self.media / "old.png", "gradient:#203080-#c0e040")
        new = gradient(self.media / "new.png", "gradient:#f0d020-#3010a0", rotate=True)
        expected = rgb(new)
        for effect in ["Reveal from left", "Slide in from left", "Expand out from centre", "Fade"]:
            with self.subTest(effect):
                saver = pack(self.folder, fresh_name("Transition"), settings_text({
                    "Main": {"MediaFile": "2"}, "Media": {"File_1": old.name, "File_2": new.name},
                    "Transition": {"Transition_1": "None", "Transition_2": effect},
                    "Image": {"IntervalTime": "2"}}), self.preview, [old, new])
                self.bench.mouse_move(W // 2, H // 2)
                show = self.bench.run(saver, "/s")
                self.bench.wait_for_window("Lumavant", timeout=30, process=show)
                # The second picture comes 2 s after the first and its transition takes about
                # 1.2 s: wait for the screen to show it whole, at most 15 s.
                deadline = time.time() + 15
                while True:
                    shot = self.shot(effect.replace(" ", "-"))
                    if shot.pixels == expected or time.time() > deadline:
                        break
                    time.sleep(0.2)
                wrong = sum(1 for i in range(0, len(expected), 3) if shot.pixels[i:i + 3] != expected[i:i + 3])
                self.assertEqual(wrong, 0, f"{effect}: {wrong} pixels differ from the new picture")
                self.bench.stop_all()


if __name__ == "__main__":
    unittest.main()
