"""The self-uninstall ("unins") on the real program under Wine: the uninstall entry, the removal
script and what is left once the program has ended."""
import re
import shutil
import subprocess
import time
import unittest

from bench import WINE
from savers import SaverCase, fresh_name, pack, settings_text

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"


class SelfUninstall(SaverCase):
    def reg(self, *args):
        return subprocess.run([WINE, "reg", *args], env=self.bench.env, capture_output=True, timeout=60).returncode

    def install(self, folder_name, views=("/reg:64",)):
        """A saver in C:\\<folder_name> with its settings-named file, a file of the user's beside
        it, and an uninstall entry with a value and a subkey in each of the registry's views
        named."""
        folder = self.bench.drive_c / folder_name
        name = fresh_name("Unin")
        saver = pack(folder, name, settings_text({"Main": {"Caption": "bye"}}), self.preview)
        (folder / f"{name}.ini").write_bytes(b"[Main]\r\n")
        (folder / "Xaudio.dll").write_bytes(b"MZ")
        (folder / "keep.txt").write_bytes(b"the user's")
        entry = rf"{UNINSTALL_KEY}\{name} Screen Saver"
        for view in views:
            self.assertEqual(self.reg("add", entry, "/v", "DisplayName", "/d", name, "/f", view), 0)
            self.assertEqual(self.reg("add", entry + r"\Details", "/v", "Size", "/t", "REG_DWORD", "/d", "1",
                                      "/f", view), 0)
        return folder, name, saver, entry

    def wait_until_gone(self, paths, timeout=30):
        deadline = time.time() + timeout
        while any(p.exists() for p in paths) and time.time() < deadline:
            time.sleep(0.5)
        return [p.name for p in paths if p.exists()]

    def test_entry_goes_then_the_script_deletes_the_program_once_it_has_ended(self):
        cases = [("savers", [], None), ("My Savers", ["/audio"], "del Xaudio.dll"), ("Other Savers", ["/AUDIO"], None)]
        for folder_name, arguments, audio_line in cases:
            with self.subTest(folder=folder_name, arguments=arguments):
                folder, name, saver, entry = self.install(folder_name)
                program = self.bench.run(saver, "unins", *arguments)
                box = self.bench.wait_for_window("Lumavant", process=program)

                lines = (folder / "unins.bat").read_bytes().decode("latin-1").split("\r\n")
                short_folder = re.escape(f"C:\\{folder_name}\\") if folder_name == "savers" else r"C:\\[^ \"]+\\"
                expected = ["@echo off", "cd /d " + short_folder, "set tries=0", ":loop", f"del {name}.scr",
                            f"if not exist {name}.scr goto removed", "set /a tries+=1",
                            "if %tries% geq 60 goto end", "ping -n 2 127.0.0.1 >nul", "goto loop", ":removed",
                            f"del {name}.ini", *([audio_line] if audio_line else []), ":end", "del unins.bat", ""]
                self.assertEqual(len(lines), len(expected), lines)
                for line, pattern in zip(lines, expected):
                    self.assertRegex(line, "^" + (pattern if pattern.startswith("cd /d") else re.escape(pattern)) + "$")
                self.assertEqual(self.reg("query", entry), 1, "the entry and its subkey are gone once success is shown")
                self.assertTrue(saver.exists(), "the program file stays while the program runs")

                self.bench.key("Return", box[0])
                self.assertEqual(program.wait(20), 0)
                removed = [saver, folder / f"{name}.ini", folder / "unins.bat"]
                if audio_line:
                    removed.append(folder / "Xaudio.dll")
                self.assertEqual(self.wait_until_gone(removed), [], "the script removes these and itself")
                self.assertEqual((folder / "keep.txt").read_bytes(), b"the user's")
                if not audio_line:
                    self.assertTrue((folder / "Xaudio.dll").exists(), "only \"/audio\" as typed deletes Xaudio.dll")
                self.assertTrue((self.bench.system32 / f"{name}.ini").exists(),
                                "the settings file in the system folder is not the script's")

    def test_entries_in_both_registry_views_go(self):
        # A 32-bit installer writes the entry under WOW6432Node, where the x64 program's default
        # view does not look.
        folder, name, saver, entry = self.install("both views", views=("/reg:64", "/reg:32"))
        self.assertEqual(self.reg("query", entry, "/reg:32"), 0)
        program = self.bench.run(saver, "unins")
        box = self.bench.wait_for_window("Lumavant", process=program)
        for view in ("/reg:64", "/reg:32"):
            self.assertEqual(self.reg("query", entry, view), 1, f"the entry is gone from {view}")
        self.bench.key("Return", box[0])
        self.assertEqual(program.wait(20), 0)
        self.assertEqual(self.wait_until_gone([saver]), [])

    # Read by the ANSI calls, "\u03a9mega.scr" came back as "Omega.scr" and "\u65e5\u672c.scr" as
    # "??.scr": the script deleted omega.scr, or every two-letter saver and settings file.
    def test_names_outside_the_code_page_remove_the_saver_and_nothing_else(self):
        cases = [("\u03a9mega", ["omega.scr", "omega.ini", "Omega.ini"]),
                 ("\u65e5\u672c", ["ab.scr", "xy.ini", "ab.ini", "\u65e5\u672cx.scr"])]
        for stem, others in cases:
            with self.subTest(stem):
                folder = self.bench.drive_c / fresh_name("Intl")
                saver = folder / f"{stem}.scr"
                shutil.move(pack(folder, fresh_name("Intl"), settings_text({"Main": {"Caption": "x"}}),
                                 self.preview), saver)
                for other in others:
                    (folder / other).write_bytes(b"another saver's " + other.encode())
                entry = rf"{UNINSTALL_KEY}\{stem} Screen Saver"
                self.assertEqual(self.reg("add", entry, "/v", "DisplayName", "/d", stem, "/f"), 0)

                program = self.bench.run(saver, "unins")
                box = self.bench.wait_for_window("Lumavant", process=program)
                script = (folder / "unins.bat").read_bytes()
                self.assertNotIn(b"?", script, script)
                self.assertNotIn(b"*", script, script)
                self.assertEqual(self.reg("query", entry), 1, "the entry named after the saver is gone")
                self.bench.key("Return", box[0])
                self.assertEqual(program.wait(20), 0)

                self.assertEqual(self.wait_until_gone([saver, folder / "unins.bat"]), [])
                for other in others:
                    self.assertEqual((folder / other).read_bytes(), b"another saver's " + other.encode(), other)

    # With the read-only attribute the script could never delete the program: it looped for good
    # at half a core, after the box had reported success and the settings file was gone.
    def test_read_only_saver_is_not_uninstalled_and_nothing_is_removed(self):
        folder, name, saver, entry = self.install("ReadOnly Savers")
        saver.chmod(0o444)
        self.addCleanup(saver.chmod, 0o644)
        program = self.bench.run(saver, "unins")
        box = self.bench.wait_for_window("Lumavant", process=program)
        self.assertEqual(self.reg("query", entry), 0, "the entry stays while nothing will remove the program")
        self.assertFalse((folder / "unins.bat").exists(), "no script is started")
        self.bench.key("Return", box[0])
        self.assertEqual(program.wait(20), 0)
        self.assertTrue(saver.exists())
        self.assertTrue((folder / f"{name}.ini").exists())

    # A program that stays in use (here a second copy of it runs) is tried for a bounded time;
    # then the script gives up and deletes itself.
    def test_script_gives_up_on_a_program_in_use_and_deletes_itself(self):
        folder, name, saver, entry = self.install("Busy Savers")
        dialog = self.bench.run(saver, "/c")
        self.bench.wait_for_window("^Options$", timeout=60, process=dialog)
        program = self.bench.run(saver, "unins")
        box = self.bench.wait_for_window("Lumavant", process=program)
        self.bench.key("Return", box[0])
        self.assertEqual(program.wait(20), 0)
        self.assertEqual(self.wait_until_gone([folder / "unins.bat"], timeout=150), [],
                         "the script ends within its tries")
        self.assertTrue(dialog.running())
        self.assertTrue(saver.exists(), "the program in use stays")
        self.assertTrue((folder / f"{name}.ini").exists(), "its settings stay with it")

    def test_script_that_cannot_be_written_leaves_everything_in_place(self):
        folder, name, saver, entry = self.install("Blocked Savers")
        (folder / "unins.bat").mkdir()  # a folder in the script's place: the script cannot be written
        program = self.bench.run(saver, "unins")
        box = self.bench.wait_for_window("Lumavant", process=program)
        self.assertEqual(self.reg("query", entry), 0, "the entry stays while nothing will remove the program")
        self.bench.key("Return", box[0])
        self.assertEqual(program.wait(20), 0)
        self.assertTrue(saver.exists())
        self.assertTrue((folder / f"{name}.ini").exists())
        self.assertEqual(self.reg("query", entry + r"\Details"), 0)
        self.assertEqual(list((folder / "unins.bat").iterdir()), [])


if __name__ == "__main__":
    unittest.main()
