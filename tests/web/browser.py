"""Headless Chromium for the web panel's tests, with every file it writes in a folder of its own.

The browser and its driver get a temporary HOME and XDG folders, so nothing reaches the user's
~/.config or ~/.cache; `quit()` ends both processes and the folder is removed after.
"""

import contextlib
import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


@contextlib.contextmanager
def headless_chromium(width=1280, height=900, extra_args=()):
    home = tempfile.mkdtemp(prefix="tolvar-web-browser-")
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_DATA_HOME=os.path.join(home, "data"))
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu",
                f"--user-data-dir={os.path.join(home, 'profile')}", f"--window-size={width},{height}",
                "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                "--disable-background-networking", "--disable-component-update",
                "--enable-precise-memory-info", *extra_args):
        options.add_argument(arg)
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver", env=env)
    driver = webdriver.Chrome(service=service, options=options)
    try:
        yield driver
    finally:
        try:
            driver.quit()
        finally:
            shutil.rmtree(home, ignore_errors=True)
