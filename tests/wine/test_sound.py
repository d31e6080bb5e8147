"""The Windows sound side of our movie player under Wine: MP3 decoded by the system's codec and a
tone played through the wave output (the bench's ALSA null device), checked by the console
program sound_check.exe."""
import subprocess
import unittest

from bench import BUILD, bench

SOUND_CHECK = BUILD / "win64" / "sound_check.exe"


def values(output):
    return dict(line.split(" ", 1) for line in output.decode(errors="replace").splitlines() if " " in line)


class Sound(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bench = bench()
        cls.media = cls.bench.work / "sound"
        cls.media.mkdir(exist_ok=True)

    def run_check(self, *args, timeout=60):
        process = self.bench.run(SOUND_CHECK, *args)
        code = process.wait(timeout)
        if code is None:
            process.stop()
            self.fail(f"sound_check {' '.join(args)} did not end within {timeout} s")
        return code, values(process.log.read_bytes())

    def mp3(self, name, seconds, frequency, rate, channels):
        path = self.media / name
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        f"sine=frequency={frequency}:duration={seconds}:sample_rate={rate}",
                        "-ac", str(channels), "-c:a", "libmp3lame", "-b:a", "64k", str(path)],
                       check=True, timeout=60)
        return path

    def test_mp3_decodes_to_its_length_rate_and_tone(self):
        for seconds, frequency, rate, channels in [(2, 440, 44100, 1), (1, 1000, 22050, 2)]:
            with self.subTest(rate=rate, channels=channels):
                path = self.mp3(f"tone{rate}.mp3", seconds, frequency, rate, channels)
                code, found = self.run_check("decode", str(path))
                self.assertEqual(code, 0, found)
                self.assertEqual(int(found["rate"]), rate)
                self.assertEqual(int(found["channels"]), channels)
                # The codec adds its delay and pads the last frame: within 0.1 s of the length.
                self.assertAlmostEqual(int(found["frames"]) / rate, seconds, delta=0.1)
                # One upward crossing a period.
                self.assertAlmostEqual(int(found["crossings"]) / seconds, frequency, delta=frequency * 0.03)

    def test_tone_plays_through_the_wave_output_to_its_end(self):
        code, found = self.run_check("play", "1000")
        self.assertEqual(code, 0, found)
        self.assertEqual(found["opened"], "1", "the null device opens")
        self.assertEqual(found["finished"], "1", "the mixer played the tone to its end")
        self.assertGreaterEqual(int(found["written"]), 44100, "every frame of the tone went out")
        # ALSA's null device takes buffers faster than real time, so only the end is checked:
        # the output keeps asking for samples and stops without hanging.
        self.assertLess(int(found["elapsed"]), 5000)
