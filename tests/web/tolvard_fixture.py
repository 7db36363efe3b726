"""The real tolvard of the build tree on a server folder with the stand-in eserver, and a real
headless Chromium (or Firefox) through WebDriver, for the web panel's tests. Every process it
starts ends with the fixture; a process left behind fails the test that made it."""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.request

BIN_DIR = os.environ.get("TOLVAR_BIN_DIR", "")
LIMIT = 60.0  # seconds a wait may take on a loaded machine before it fails
LISTENS = re.compile(r"the API listens on http://127\.0\.0\.1:(\d+)/")

DEFAULT_INI = "[server]\r\nname=Web server\r\nport=4661\r\n[Control]\r\nserverExe=eserver-sim\r\nstay=0\r\n"


def in_ci():
    return os.environ.get("CI", "") == "true"


class Tolvard:
    """tolvard on a fresh server folder; `url` is where its panel is, `password` its first one."""

    def __init__(self, ini=DEFAULT_INI, environment=None):
        self.root = tempfile.mkdtemp(prefix="tolvar-web-")
        self.folder = os.path.join(self.root, "server")
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.folder)
        os.makedirs(os.path.join(self.home, "run"), mode=0o700)
        os.symlink(os.path.join(BIN_DIR, "eserver-sim"), os.path.join(self.folder, "eserver-sim"))
        self.write_ini(ini)
        self._environment = environment or {}
        self._launch("127.0.0.1:0")

    def _launch(self, listen):
        self.output = ""
        self._lock = threading.Condition()
        env = {
            "PATH": "/usr/bin:/bin",
            "HOME": self.home,
            "XDG_RUNTIME_DIR": os.path.join(self.home, "run"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "LANG": "C.UTF-8",
            "TOLVARD_LISTEN": listen,
        }
        env.update(self._environment)
        self.process = subprocess.Popen(
            [os.path.join(BIN_DIR, "tolvard"), self.folder],
            cwd=self.home,
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
        )
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        found = self.wait_output(LISTENS)
        if not found:
            self.stop()
            raise AssertionError("tolvard did not listen:\n" + self.output)
        self.port = int(found.group(1))
        self.url = f"http://127.0.0.1:{self.port}/"
        with open(os.path.join(self.folder, "tolvard-password"), encoding="utf-8") as file:
            self.password = file.read().strip()

    def _end(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(LIMIT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._reader.join(LIMIT)
        self.process.stdout.close()

    def end_for_now(self):
        """Ends tolvard (SIGTERM) for a start_again later; every session ends with it."""
        self._end()

    def start_again(self):
        """tolvard once more on the same folder and port, as systemd's restart does."""
        self._launch(f"127.0.0.1:{self.port}")

    def _read(self):
        for raw in iter(self.process.stdout.readline, b""):
            with self._lock:
                self.output += raw.decode("utf-8", "replace")
                self._lock.notify_all()
        with self._lock:
            self._lock.notify_all()

    def wait_output(self, pattern, limit=LIMIT):
        deadline = time.monotonic() + limit
        with self._lock:
            while True:
                found = pattern.search(self.output)
                if found or self.process.poll() is not None:
                    return found
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._lock.wait(min(left, 0.5))

    def ini_path(self):
        return os.path.join(self.folder, "tolvar.ini")

    def ini_bytes(self):
        with open(self.ini_path(), "rb") as file:
            return file.read()

    def write_ini(self, text):
        with open(os.path.join(self.folder, "tolvar.ini"), "wb") as file:
            file.write(text.encode("utf-8") if isinstance(text, str) else text)

    def ask(self, path):
        """GET through a token-less client, for the tests' own look at the service."""
        with urllib.request.urlopen(self.url.rstrip("/") + path, timeout=LIMIT) as answer:
            return json.loads(answer.read())

    def leftovers(self):
        """Processes still running in the server folder (eserver-sim) once tolvard has ended."""
        found = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                if os.readlink(f"/proc/{pid}/cwd") == self.folder:
                    found.append(int(pid))
            except OSError:
                pass
        return found

    def stop(self):
        """Ends tolvard as systemd would (SIGTERM: it stops eserver first); True when nothing
        it started is left."""
        self._end()
        left = self.leftovers()
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        shutil.rmtree(self.root, ignore_errors=True)
        return not left


def chromium_available():
    return shutil.which("chromedriver") is not None and (
        shutil.which("chromium") is not None or shutil.which("chromium-browser") is not None
    )


def geckodriver_available():
    return shutil.which("geckodriver") is not None and shutil.which("firefox-esr") is not None


def processes_naming(text):
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                if text.encode() in file.read():
                    found.append(int(pid))
        except OSError:
            pass
    return found


class Browser:
    """A headless browser with a profile of its own in a temporary folder (nothing reaches the
    user's home), ended with the fixture: the driver, the browser and their children."""

    def __init__(self, kind="chromium", width=1200, height=900, dark=False):
        from selenium import webdriver

        self.kind = kind
        self.profile = tempfile.mkdtemp(prefix="tolvar-browser-")
        env = dict(os.environ)
        env.update(
            {
                "HOME": self.profile,
                "XDG_CONFIG_HOME": os.path.join(self.profile, "config"),
                "XDG_CACHE_HOME": os.path.join(self.profile, "cache"),
                "XDG_DATA_HOME": os.path.join(self.profile, "data"),
            }
        )
        if kind == "chromium":
            from selenium.webdriver.chrome.service import Service

            options = webdriver.ChromeOptions()
            options.binary_location = shutil.which("chromium") or shutil.which("chromium-browser")
            for argument in (
                "--headless=new",
                "--no-sandbox",
                "--disable-gpu",
                "--disable-dev-shm-usage",
                "--no-first-run",
                "--disable-extensions",
                "--disable-background-networking",
                "--disable-sync",
                "--metrics-recording-only",
                "--password-store=basic",
                f"--user-data-dir={os.path.join(self.profile, 'chromium')}",
                f"--window-size={width},{height}",
                "--lang=en-US",
            ):
                options.add_argument(argument)
            if dark:
                options.add_argument("--force-dark-mode")
                options.add_argument("--blink-settings=preferredColorScheme=0")
            options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
            self.service = Service(executable_path=shutil.which("chromedriver"), env=env)
            self.driver = webdriver.Chrome(service=self.service, options=options)
        else:
            from selenium.webdriver.firefox.service import Service

            options = webdriver.FirefoxOptions()
            options.binary_location = shutil.which("firefox-esr")
            options.add_argument("-headless")
            options.add_argument("-profile")
            options.add_argument(os.path.join(self.profile, "firefox"))
            os.makedirs(os.path.join(self.profile, "firefox"))
            if dark:
                options.set_preference("ui.systemUsesDarkTheme", 1)
            self.service = Service(executable_path=shutil.which("geckodriver"), env=env)
            self.driver = webdriver.Firefox(service=self.service, options=options)
            self.driver.set_window_size(width, height)
        self.driver.set_script_timeout(LIMIT)

    def set_dark(self, dark):
        """Chromium's emulated colour scheme, as a browser set to dark asks for it."""
        self.driver.execute_cdp_cmd(
            "Emulation.setEmulatedMedia",
            {"features": [{"name": "prefers-color-scheme", "value": "dark" if dark else "light"}]},
        )

    def quit(self):
        """True when neither driver nor browser is left running."""
        driver_process = self.service.process
        try:
            self.driver.quit()
        finally:
            self.service.stop()
        ended = driver_process is None or driver_process.poll() is not None
        deadline = time.monotonic() + LIMIT
        while processes_naming(self.profile) and time.monotonic() < deadline:
            time.sleep(0.1)
        left = processes_naming(self.profile)
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)
        return ended and not left
