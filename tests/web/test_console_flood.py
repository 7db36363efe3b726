"""The Console page through a flood in a real headless Chromium against the real tolvard: the
stand-in writes 20 MB of filler lines while the page is open; the scroll-back stays at its bound,
the page holds only the lines in view, and it ends showing the flood's last line."""

import os
import re
import sys

import pytest
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(__file__))
import tolvard_fixture as fx  # noqa: E402
from conftest import log_in, need_chromium, wait_for  # noqa: E402

SCROLL_BACK = 100000


@pytest.fixture
def flooding():
    # Each start of the stand-in floods; the first one, before the page opens, fills the log.
    service = fx.Tolvard(environment={"TOLVAR_SIM_FLOOD": str(20_000_000)})
    yield service
    assert service.stop(), "a process of the server folder was left running"


def last_line_drawn(driver):
    return driver.execute_script("""
        let best = null, at = -1;
        for (const l of document.querySelectorAll('#page-console .cv-line:not([hidden])')) {
          // Where it is drawn: the style's own text rounds large offsets to six digits.
          const y = l.getBoundingClientRect().top;
          if (y > at) { at = y; best = l.textContent; }
        }
        return best;""")


def log_end(driver):
    """The number and text of the service's last output line."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        (async () => {
          const last = (await (await fetch('/api/log')).json()).last;
          const page = await (await fetch('/api/log?after=' + Math.max(0, last - 1))).json();
          const line = page.lines[page.lines.length - 1];
          return line ? [line.line, line.text] : null;
        })().then(done, () => done(null));""")


def test_a_flood_keeps_to_the_scroll_back(flooding, browser):
    need_chromium()
    driver = browser.driver
    assert flooding.wait_output(re.compile("eserver started")), flooding.output
    log_in(driver, flooding)
    driver.execute_script("location.hash = '#console'")
    view = wait_for(driver, lambda d: d.find_element(By.CSS_SELECTOR, "#page-console .cv"))
    wait_for(driver, lambda d: int(view.get_attribute("data-lines") or 0) == SCROLL_BACK,
             "the kept lines never filled the scroll-back")

    # A second run floods live, through the events socket, while the page follows the end.
    csrf = driver.execute_script("return sessionStorage.getItem('tolvard.csrf')")
    for path in ("/api/server/stop", "/api/server/start"):
        driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch(arguments[0], {method: 'POST', headers: {'X-CSRF-Token': arguments[1]}}).then((r) => done(r.status));""",
            path, csrf)
        if path.endswith("stop"):
            wait_for(driver, lambda d: "stopped" in d.find_element(By.ID, "server-state").text, "never stopped")
    wait_for(driver, lambda d: "running" in d.find_element(By.ID, "server-state").text, "never ran again")

    # The end: the log's last line, once the log has stopped growing, is the one shown last.
    seen = {}

    def at_the_end(d):
        last = log_end(d)
        ended = last is not None and seen.get("last") == last and last_line_drawn(d) == last[1]
        seen["last"] = last
        return ended

    wait_for(driver, at_the_end, "the page never showed the end of the flood", limit=180)
    assert int(view.get_attribute("data-lines")) == SCROLL_BACK
    drawn = driver.execute_script("return document.querySelectorAll('#page-console .cv-line').length")
    assert drawn < 200, f"{drawn} line elements in the page"
