"""What the web panel's benchmarks share: a real tolvard with the stand-in in a scratch folder,
headless Chromium, and sides run in turns with a summary like Interleaved.h's.

Run from the repository with the build's binaries: `TOLVAR_BIN=build/release/bin
/usr/bin/python3 bench/web_clients_bench.py` (default build/dev/bin). TOLVAR_BENCH_ROUNDS sets
the rounds (default 5).
"""

import contextlib
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))

import tolvard_fixture  # noqa: E402  (tests/web: the browser set-up of the panel's tests)


@contextlib.contextmanager
def headless_chromium():
    browser = tolvard_fixture.Browser()
    browser.driver.set_script_timeout(600)
    try:
        yield browser.driver
    finally:
        browser.quit()

BIN = os.path.abspath(os.environ.get("TOLVAR_BIN", os.path.join(ROOT, "build", "dev", "bin")))
LISTENS = re.compile(rb"the API listens on http://127\.0\.0\.1:(\d+)/")


class Tolvard:
    """tolvard serving a scratch folder whose eserver is the stand-in, with its API on a free
    port of 127.0.0.1; `sim` are the stand-in's TOLVAR_SIM_* options."""

    def __init__(self, sim=None, ini=""):
        self.folder = tempfile.mkdtemp(prefix="tolvar-web-bench-")
        self.process = None
        self.log = None
        try:
            self.start_(sim, ini)
        except BaseException:
            self.close()
            raise

    def start_(self, sim, ini):
        self.server = os.path.join(self.folder, "server")
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.server)
        os.makedirs(self.home)
        os.symlink(os.path.join(BIN, "eserver-sim"), os.path.join(self.server, "eserver-sim"))
        with open(os.path.join(self.server, "tolvar.ini"), "w", newline="") as file:
            file.write("[server]\r\nname=Bench server\r\n[Control]\r\nserverExe=eserver-sim\r\nstay=0\r\n" + ini)
        env = {k: v for k, v in os.environ.items() if not k.startswith("TOLVAR_SIM_")}
        env.update({"DISPLAY": "", "WAYLAND_DISPLAY": "", "NOTIFY_SOCKET": "", "WATCHDOG_USEC": "",
                    "JOURNAL_STREAM": "", "HOME": self.home, "LANG": "C.UTF-8", "XDG_RUNTIME_DIR": "",
                    "RUNTIME_DIRECTORY": "", "TOLVARD_LISTEN": "127.0.0.1:0"})
        env.update({f"TOLVAR_SIM_{k.upper()}": str(v) for k, v in (sim or {}).items()})
        self.log = open(os.path.join(self.folder, "tolvard.log"), "w+b")
        self.process = subprocess.Popen([os.path.join(BIN, "tolvard"), self.server], cwd=self.home,
                                        env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self.port = int(self.wait_for_log(LISTENS).group(1))
        self.base = f"http://127.0.0.1:{self.port}"
        with open(os.path.join(self.server, "tolvard-password")) as f:
            self.password = f.read().strip()

    def wait_for_log(self, pattern, limit=60):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            self.log.seek(0)
            found = pattern.search(self.log.read())
            if found:
                return found
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        self.log.seek(0)
        raise RuntimeError(f"tolvard: no {pattern.pattern!r} in\n{self.log.read().decode(errors='replace')}")

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        if self.log is not None:
            self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


@contextlib.contextmanager
def tolvard(sim=None, ini=""):
    service = Tolvard(sim, ini)
    try:
        yield service
    finally:
        service.close()


class Session:
    """A logged-in client of the API from Python (cookie and CSRF), for set-up steps."""

    def __init__(self, service):
        self.service = service
        self.cookie = ""
        self.csrf = ""
        reply = self.ask("POST", "/api/login", {"password": service.password})
        self.csrf = reply["csrf"]

    def ask(self, method, path, body=None, timeout=120):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.service.base + path, data=data, method=method)
        request.add_header("Origin", self.service.base)
        if data is not None:
            request.add_header("Content-Type", "application/json")
        if self.cookie:
            request.add_header("Cookie", self.cookie)
        if self.csrf:
            request.add_header("X-CSRF-Token", self.csrf)
        with urllib.request.urlopen(request, timeout=timeout) as answer:
            cookie = answer.headers.get("Set-Cookie")
            if cookie:
                self.cookie = cookie.split(";", 1)[0]
            return json.loads(answer.read() or b"{}")


def wait_until(check, limit=120, step=0.05):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(step)
    raise TimeoutError("waited in vain")


def interleaved(sides, rounds=None):
    """sides: {name: fn() -> {measure: value}}. One warm-up run of each, then `rounds` rounds of
    each side once, the order reversed every other round. Returns {name: [result, ...]}."""
    rounds = rounds or int(os.environ.get("TOLVAR_BENCH_ROUNDS", "5"))
    names = list(sides)
    for name in names:
        sides[name]()
    results = {name: [] for name in names}
    for r in range(rounds):
        for name in (names if r % 2 == 0 else list(reversed(names))):
            results[name].append(sides[name]())
    return results


def summary(title, results, measure, unit="ms"):
    """Each side's median with its smallest and largest value, and the ratios of each side over
    each later one, taken round by round."""
    print(f"\n{title}: {measure}")
    names = list(results)
    values = {n: [r[measure] for r in results[n] if measure in r] for n in names}
    for n in names:
        v = values[n]
        if v:
            print(f"  {n:<40} median {statistics.median(v):10.1f} {unit}  (min {min(v):.1f}, max {max(v):.1f})")
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            pairs = [x / y for x, y in zip(values[a], values[b]) if y]
            if pairs:
                print(f"  {a} / {b}: median {statistics.median(pairs):.2f}x (min {min(pairs):.2f}, max {max(pairs):.2f})")
