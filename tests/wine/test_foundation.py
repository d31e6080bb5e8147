"""Start-up, the package and extraction, on the real x64 program under Wine."""
import shutil
import subprocess
import time
import unittest
from pathlib import Path

from bench import BUILD, PLAYER
from savers import SaverCase, fresh_name, pack, raw_saver, settings_text

SHOW_SETTINGS = settings_text({"Main": {"MediaFile": "0"}, "Background": {"Type": "1", "Color": "clNavy"}})


class BuiltPrograms(unittest.TestCase):
    def test_stub_text_starts_at_byte_80_in_both_programs(self):
        for program in (BUILD / "win64" / "lumavant.scr", BUILD / "win32" / "lumavant.scr"):
            head = program.read_bytes()[:1024]
            self.assertEqual(head.find(b"This"), 80, program)
            self.assertEqual(head[80:92], b"This program", program)
            self.assertEqual(head.find(b"Size"), -1, program)

    def test_x86_program_is_a_32_bit_gui_program(self):
        data = (BUILD / "win32" / "lumavant.scr").read_bytes()
        pe = int.from_bytes(data[0x3C:0x40], "little")
        self.assertEqual(data[pe:pe + 4], b"PE\0\0")
        self.assertEqual(int.from_bytes(data[pe + 4:pe + 6], "little"), 0x14C)  # i386
        self.assertEqual(int.from_bytes(data[pe + 24 + 68:pe + 24 + 70], "little"), 2)  # GUI


    def test_programs_need_no_dll_beside_them(self):
        system = {"advapi32.dll", "gdi32.dll", "kernel32.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
                  "msvcrt.dll", "ole32.dll", "oleaut32.dll", "comctl32.dll", "comdlg32.dll", "windowscodecs.dll",
                  "msimg32.dll", "winmm.dll", "quartz.dll", "msacm32.dll"}
        for arch, program in (("x86_64", BUILD / "win64" / "lumavant.scr"), ("i686", BUILD / "win32" / "lumavant.scr"),
                              ("x86_64", BUILD / "win64" / "lumavant-pack.exe")):
            dump = subprocess.run([f"{arch}-w64-mingw32-objdump", "-p", str(program)], capture_output=True,
                                  text=True, check=True).stdout
            imports = {line.split(":", 1)[1].strip().lower() for line in dump.splitlines() if "DLL Name:" in line}
            self.assertTrue(imports and imports <= system, f"{program.name} imports {sorted(imports - system)}")


class StartUp(SaverCase):

    def saver(self, stem, settings=SHOW_SETTINGS, media=()):
        name = fresh_name(stem)
        return name, pack(self.folder, name, settings, self.preview, media)

    def test_settings_file_is_the_first_entry_and_is_never_overwritten(self):
        settings = settings_text({"Main": {"Caption": "First entry"}, "General": {"Order": "0"}})
        name, saver = self.saver("Extract", settings)
        self.assertEqual(self.bench.run_to_end(saver, "/a"), 0)
        extracted = self.bench.system32 / f"{name}.ini"
        self.assertEqual(extracted.read_bytes(), settings.encode())

        extracted.write_bytes(b"[Main]\r\nCaption=the user's own\r\n")
        self.bench.run_to_end(saver, "/a")
        self.assertEqual(extracted.read_bytes(), b"[Main]\r\nCaption=the user's own\r\n")

    def test_program_without_package_gets_an_empty_settings_file(self):
        name = fresh_name("Bare")
        shutil.copy(PLAYER, self.folder / f"{name}.scr")
        self.bench.run_to_end(self.folder / f"{name}.scr", "/a")
        self.assertEqual((self.bench.system32 / f"{name}.ini").read_bytes(), b"")

    def test_password_change_ends_silently(self):
        name, saver = self.saver("Password")
        started = time.time()
        self.assertEqual(self.bench.run_to_end(saver, "/a", timeout=30), 0)
        self.assertLess(time.time() - started, 30)
        self.assertEqual(self.bench.windows("Lumavant"), [])

    def test_second_show_ends_at_once_while_the_first_runs(self):
        name, saver = self.saver("Single")
        first = self.bench.run(saver, "/s")
        self.bench.wait_for_window("Lumavant", process=first)
        self.assertEqual(self.bench.run_to_end(saver, "/s", timeout=20), 0)
        self.assertTrue(first.running())
        self.assertEqual(len(self.bench.windows("Lumavant")), 1)
        self.bench.key("space")
        self.assertIsNotNone(first.wait(20), "a key press ends the show")

    def test_entry_names_outside_the_working_folder_are_never_written(self):
        name = fresh_name("Evil")
        saver = raw_saver(self.folder / f"{name}.scr", [
            (f"{name}.ini", SHOW_SETTINGS.encode()),
            ("preview.png", self.preview.read_bytes()),
            ("..\\evil.txt", b"escaped"),
            ("../evil2.txt", b"escaped"),
            ("C:\\evil3.txt", b"escaped"),
            ("good.txt", b"stays inside"),
        ])
        show = self.bench.run(saver, "/s")
        self.bench.wait_for_window("Lumavant", process=show)
        work = self.bench.temp / name
        self.assertEqual((work / "good.txt").read_bytes(), b"stays inside")
        self.assertFalse((self.bench.temp / "evil.txt").exists())
        self.assertFalse((self.bench.temp / "evil2.txt").exists())
        self.assertFalse((self.bench.drive_c / "evil3.txt").exists())
        self.assertEqual(sorted(p.name for p in work.iterdir()), sorted([f"{name}.ini", "preview.png", "good.txt"]))
        self.bench.key("Escape")
        self.assertIsNotNone(show.wait(20))

    def test_window_handle_that_is_not_a_number_is_reported(self):
        name, saver = self.saver("BadHandle")
        preview = self.bench.run(saver, "/p", "abc")
        box = self.bench.wait_for_window("Lumavant", process=preview)
        self.bench.key("Return", box[0])
        self.assertIsNotNone(preview.wait(20), "the program ends after the message")

    def test_preview_handle_naming_no_window_ends_the_program(self):
        name, saver = self.saver("NoParent")
        self.assertEqual(self.bench.run_to_end(saver, "/p", "12345", timeout=30), 0)

    def test_settings_go_to_the_user_folder_when_the_system_folder_refuses_them(self):
        settings = settings_text({"Main": {"Caption": "per user"}})
        name, saver = self.saver("PerUser", settings)
        blocker = self.bench.system32 / f"{name}.ini"
        blocker.mkdir()  # a folder where the settings file should be: it cannot be created there
        try:
            self.bench.run_to_end(saver, "/a")
            user_settings = self.bench.appdata / "Lumavant" / f"{name}.ini"
            self.assertEqual(user_settings.read_bytes(), settings.encode())
        finally:
            blocker.rmdir()


if __name__ == "__main__":
    unittest.main()
