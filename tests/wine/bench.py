"""The Wine test bench: an Xvfb display, a fresh 64-bit Wine prefix, and small helpers for tests
of the real lumavant.scr.

One bench serves the whole run (starting Wine takes a while); `bench()` starts it on first use and
stops everything it started, by process id, when the run ends. Every wait is bounded.
"""
import atexit
import getpass
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("LUMAVANT_BUILD", ROOT / "build"))
PLAYER = BUILD / "win64" / "lumavant.scr"
PACKER = BUILD / "native" / "lumavant-pack"
WINE = "/usr/lib/wine/wine64"
SCREEN = (1024, 768)
# The name of the semaphore by which a show keeps a second one from starting.
SHOW_SEMAPHORE = "Lumavant"


class Process:
    """A program started under Wine, with its output collected in files."""

    def __init__(self, popen, log):
        self.popen = popen
        self.log = log

    @property
    def pid(self):
        return self.popen.pid

    def running(self):
        return self.popen.poll() is None

    def wait(self, timeout):
        """The exit code, or None when the program still runs after timeout seconds."""
        try:
            return self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.running():
            try:
                os.killpg(self.popen.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.popen.wait(timeout=10)


class Bench:
    def __init__(self, screen=SCREEN):
        self.screen = screen
        self.work = Path(tempfile.mkdtemp(prefix="lumavant-wine-"))
        self.prefix = self.work / "prefix"
        self.display = None
        self.xvfb = None
        self.processes = []
        self.runs = 0  # every run gets its own log, also after stop_all forgot the ended ones
        self.env = None
        self._show_probe = None  # show_running.exe, built when first needed

    # -- starting and stopping -------------------------------------------------------------

    def start(self):
        self._start_display()
        home = self.work / "home"
        home.mkdir()
        # Audio renderers need a device that opens on a machine without sound.
        (home / ".asoundrc").write_text("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        self.env = dict(os.environ, DISPLAY=self.display, WINEPREFIX=str(self.prefix),
                        WINEDEBUG="-all", HOME=str(home), WINEARCH="win64",
                        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")
        self._run_wine(["wineboot", "--init"], timeout=180)
        # No crash dialogs: a crashing program must simply end.
        self._run_wine(["reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog",
                        "/t", "REG_DWORD", "/d", "0", "/f"], timeout=60)
        self._run_wine(["wineserver", "-w"], timeout=60, direct=True)

    # No window manager runs on the display, and Wine is left to hand its windows to one (the
    # default): with a manager (openbox) or with Wine managing windows itself, a show started
    # right after another program's message box sometimes stayed black. The one thing that does
    # not work this way is hiding a window at the instant a message box has closed (Wine waits
    # for the missing manager); tests close such boxes with a click.
    def _start_display(self):
        existing = os.environ.get("LUMAVANT_TEST_DISPLAY")
        if existing and self.screen == SCREEN:
            self.display = existing
            return
        # Xvfb picks a free display itself and reports it once it accepts clients: no race with
        # other benches, and no display taken for free because a killed server left its lock.
        reader, writer = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
             "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True, pass_fds=(writer,))
        os.close(writer)
        try:
            number = b""
            deadline = time.time() + 20
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([reader], [], [], max(0.0, deadline - time.time()))
                chunk = os.read(reader, 16) if ready else b""
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        finally:
            os.close(reader)
        self.display = f":{int(number)}"


    def _run_wine(self, args, timeout, direct=False):
        command = ["/usr/lib/wine/" + args[0]] + args[1:] if direct else [WINE] + args
        subprocess.run(command, env=self.env, timeout=timeout, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)

    def stop(self):
        for process in self.processes:
            process.stop()
        if self.env:
            subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=self.env, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if self.xvfb:
            # Asked to end, the server removes its lock and socket; a killed one leaves them.
            os.killpg(self.xvfb.pid, signal.SIGTERM)
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.xvfb.pid, signal.SIGKILL)
                self.xvfb.wait(timeout=10)
        shutil.rmtree(self.work, ignore_errors=True)

    # -- running programs -----------------------------------------------------------------

    def run(self, program, *args, cwd=None, env=None):
        """Starts program (a Linux path) under Wine with the given arguments, and with env's
        variables added to the bench's environment."""
        self.runs += 1
        log = self.work / f"run-{self.runs}.log"
        # The child has its own copy of the descriptor: ours is closed as soon as it started.
        with open(log, "xb") as output:
            popen = subprocess.Popen([WINE, str(program), *args], env=dict(self.env, **(env or {})), cwd=cwd,
                                     stdout=output, stderr=subprocess.STDOUT, start_new_session=True)
        process = Process(popen, log)
        self.processes.append(process)
        return process

    def run_to_end(self, program, *args, timeout=60):
        process = self.run(program, *args)
        code = process.wait(timeout)
        if code is None:
            process.stop()
            raise AssertionError(f"{Path(program).name} {' '.join(args)} did not end in {timeout} s")
        return code

    def stop_all(self):
        killed = [process for process in self.processes if process.running()]
        for process in killed:
            process.stop()
        if killed:
            # Wine releases a killed program's handles (the show's one-show semaphore among them)
            # some time after the process has gone, seconds on a loaded machine: a show started
            # before could find the semaphore still held and end without a window.
            self.wait_until_no_show_runs()
        # Let the window system drop the windows of what was killed before the next test looks.
        deadline = time.time() + 10
        while time.time() < deadline and any(self.windows(process=p) for p in self.processes):
            time.sleep(0.2)
        self.processes = [p for p in self.processes if p.running()]

    def show_semaphore_held(self):
        """Whether a show's one-show semaphore exists now (a show started now would end at once)."""
        if self._show_probe is None:
            self._show_probe = build_windows_program(ROOT / "tests" / "wine" / "show_running.c",
                                                     self.work / "show_running.exe")
        return subprocess.run([WINE, str(self._show_probe), SHOW_SEMAPHORE], env=self.env, timeout=60,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False).returncode != 0

    def wait_until_no_show_runs(self, timeout=20):
        deadline = time.time() + timeout
        while self.show_semaphore_held():
            if time.time() > deadline:
                raise AssertionError(f"the one-show semaphore is still held {timeout} s after the shows were ended")
            time.sleep(0.2)

    # -- windows and input ----------------------------------------------------------------

    def xdotool(self, *args, timeout=10):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                                timeout=timeout, check=False)
        return result.stdout.strip()

    def windows(self, name=None, visible=True, process=None):
        """X window ids of windows whose title matches name (a regular expression), of one
        process when given (windows of a process killed a moment ago may linger)."""
        args = ["search"]
        if visible:
            args.append("--onlyvisible")
        if process is not None:
            args += ["--pid", str(process.pid)]
        args += ["--name", name or "."]
        return [w for w in self.xdotool(*args).split() if w]

    def wait_for_window(self, name, timeout=30, process=None):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.windows(name, process=process)
            if found:
                return found
            if process is not None and not process.running():
                held = " (the one-show semaphore is held)" if self.show_semaphore_held() else ""
                raise AssertionError(f"no window '{name}': the program ended with {process.wait(0)}{held}"
                                     f"{self.log_tail(process)}")
            time.sleep(0.2)
        raise AssertionError(f"no window '{name}' within {timeout} s{self.log_tail(process)}")

    @staticmethod
    def log_tail(process, lines=20):
        if process is None or not process.log.exists():
            return ""
        tail = process.log.read_text(errors="replace").splitlines()[-lines:]
        return "".join("\n  " + line for line in tail)

    def window_geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def key(self, key, window=None):
        if window:
            self.xdotool("key", "--window", window, key)
        else:
            self.xdotool("key", key)

    def mouse_move(self, x, y):
        self.xdotool("mousemove", str(x), str(y))

    def click(self, button=1):
        self.xdotool("click", str(button))

    # -- screenshots ----------------------------------------------------------------------

    def screenshot(self, path=None):
        """Takes a picture of the whole screen; returns a Screenshot (and saves a PNG at path)."""
        raw = subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8", "ppm:-"],
                             capture_output=True, timeout=30, check=True).stdout
        shot = Screenshot.from_ppm(raw)
        if path:
            subprocess.run(["convert", "ppm:-", str(path)], input=raw, timeout=30, check=True)
        return shot

    # -- files in the prefix --------------------------------------------------------------

    @property
    def drive_c(self):
        return self.prefix / "drive_c"

    @property
    def system32(self):
        return self.drive_c / "windows" / "system32"

    @property
    def temp(self):
        return self.drive_c / "users" / getpass.getuser() / "Temp"

    @property
    def appdata(self):
        return self.drive_c / "users" / getpass.getuser() / "AppData" / "Roaming"

    def windows_path(self, path):
        """The C:\\ path of a file inside drive_c."""
        relative = Path(path).resolve().relative_to(self.drive_c.resolve())
        return "C:\\" + str(relative).replace("/", "\\")


class Screenshot:
    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels

    @staticmethod
    def from_ppm(data):
        # P6 header: magic, width, height, maxval, each followed by whitespace.
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            start = at
            while not data[at:at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        at += 1
        width, height, maxval = int(fields[1]), int(fields[2]), int(fields[3])
        if fields[0] != b"P6" or maxval != 255:
            raise ValueError(f"expected an 8-bit P6 picture, got {fields[0]!r} with maxval {maxval}")
        return Screenshot(width, height, data[at:at + width * height * 3])

    def pixel(self, x, y):
        """(red, green, blue) at x, y."""
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])


_benches = {}


def bench(screen=SCREEN):
    """The run's bench for a screen size: the usual 1024 x 768 one, or another (with a display and
    prefix of its own) for the few tests that need a different screen."""
    if screen not in _benches:
        _benches[screen] = Bench(screen)
        atexit.register(_benches[screen].stop)
        _benches[screen].start()
    return _benches[screen]


def build_windows_program(source, output, *libraries):
    """Compiles a small C helper of the tests (source) into a 64-bit Windows program (output)."""
    compiler = shutil.which("x86_64-w64-mingw32-gcc") or "x86_64-w64-mingw32-gcc-posix"
    subprocess.run([compiler, "-O2", "-Wall", "-Wextra", "-static", "-o", str(output), str(source),
                    *libraries], check=True, timeout=120)
    return Path(output)


def close_enough(actual, expected, tolerance=8):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))
