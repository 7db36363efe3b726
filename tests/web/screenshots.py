"""Screenshots of every page of the web panel, light, dark and at a phone's width, into a folder
(docs/screenshots by default) as web-PAGE[-dark|-phone].png, from the real tolvard of the build
tree with the stand-in eserver running, in headless Chromium.

    TOLVAR_BIN_DIR=build/dev/bin /usr/bin/python3 tests/web/screenshots.py [--out DIR] [PAGE ...]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from selenium.webdriver.common.by import By  # noqa: E402

from conftest import log_in, open_page, wait_for, wait_text  # noqa: E402
import tolvard_fixture as fx  # noqa: E402

# The page, the element that shows it is ready.
PAGES = {
    "login": None,
    "server": "server-save",
    "advanced": "advanced-save",
    "clients": "page-clients",
    "servers": "page-servers",
    "statistics": "page-statistics",
    "console": "page-console",
    "about": "about-version",
}
VARIANTS = [("", 1200, False), ("-dark", 1200, True), ("-phone", 390, False)]


def settle(driver, page):
    if page == "server":
        wait_for(driver, lambda d: d.find_element(By.ID, "server-server-name").get_attribute("value") != "")
        wait_text(driver, "server-status", "running since")
    elif page == "advanced":
        wait_for(driver, lambda d: d.find_element(By.ID, "advanced-server-minVersion").get_attribute("value") != "")
    elif page in ("clients", "servers"):
        # The first look asks eserver by itself; the shot waits for its rows.
        wait_for(driver, lambda d: d.execute_script(
            "const grid = document.querySelector('#page-' + arguments[0] + ' [role=grid]');"
            "return grid && Number(grid.getAttribute('aria-rowcount')) > 1;", page))
    elif page == "statistics":
        wait_for(driver, lambda d: d.find_element(By.ID, "wp-stat-connectedClients").get_attribute("value") != "")
        wait_for(driver, lambda d: int(d.find_element(By.CSS_SELECTOR, "#page-statistics .wp-plot")
                                       .get_attribute("data-samples") or 0) >= 2)
    elif page == "console":
        wait_for(driver, lambda d: d.execute_script(
            "return document.querySelectorAll('#page-console .cv-line:not([hidden])').length > 3;"))
    elif page == "about":
        wait_text(driver, "about-version", "Version")
    # Fonts and layout done: two frames after everything is in.
    driver.execute_async_script(
        "const done = arguments[0]; document.fonts.ready.then(() => "
        "requestAnimationFrame(() => requestAnimationFrame(() => done())));"
    )


def shoot(browser, path, width):
    driver = browser.driver
    height = driver.execute_script("return Math.ceil(document.documentElement.scrollHeight)")
    shot = driver.execute_cdp_cmd(
        "Page.captureScreenshot",
        {"format": "png", "captureBeyondViewport": True,
         "clip": {"x": 0, "y": 0, "width": width, "height": max(height, 200), "scale": 1}},
    )
    import base64

    with open(path, "wb") as file:
        file.write(base64.b64decode(shot["data"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "docs", "screenshots"))
    parser.add_argument("pages", nargs="*", default=list(PAGES))
    arguments = parser.parse_args()
    os.makedirs(arguments.out, exist_ok=True)
    # Statistics every second, so the plot has a line to show in the shot.
    service = fx.Tolvard(ini=fx.DEFAULT_INI + "[Service]\r\nstatsSeconds=1\r\n")
    written = []
    try:
        for suffix, width, dark in VARIANTS:
            browser = fx.Browser(width=width, height=900)
            try:
                driver = browser.driver
                browser.set_dark(dark)
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": 900, "deviceScaleFactor": 1, "mobile": width < 600})
                if "login" in arguments.pages:
                    driver.get(service.url)
                    wait_for(driver, lambda d: d.find_element(By.ID, "login-password"))
                    settle(driver, "login")
                    path = os.path.join(arguments.out, f"web-login{suffix}.png")
                    shoot(browser, path, width)
                    written.append(path)
                log_in(driver, service)
                # The server runs, as an operator mostly sees it.
                wait_for(driver, lambda d: d.execute_script(
                    "return (document.getElementById('server-status') || {}).textContent"))
                start = driver.find_element(By.ID, "server-start")
                if start.is_enabled():
                    start.click()
                for page in arguments.pages:
                    if page == "login":
                        continue
                    open_page(driver, page, PAGES[page])
                    settle(driver, page)
                    path = os.path.join(arguments.out, f"web-{page}{suffix}.png")
                    shoot(browser, path, width)
                    written.append(path)
            finally:
                browser.quit()
    finally:
        service.stop()
    for path in written:
        print(os.path.normpath(path))


if __name__ == "__main__":
    main()
