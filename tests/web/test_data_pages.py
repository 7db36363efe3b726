"""The Clients, Known servers, Statistics and Console pages in a real headless Chromium against
the real tolvard and the stand-in: lists refreshed and sorted (numbers as numbers, addresses by
octets), the list options and a message as eserver receives them, statistics with their plot
growing live, a console command and its answer, error lines, history and find; axe-core on each
page (WCAG 2 A and AA)."""

import os
import re
import sys

import pytest
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
import axe_check  # noqa: E402
import tolvard_fixture as fx  # noqa: E402
from conftest import log_in, need_chromium, wait_for  # noqa: E402

INI = fx.DEFAULT_INI + "[Service]\r\nstatsSeconds=1\r\n"


@pytest.fixture(scope="module")
def service():
    # 400 clients: their addresses wrap round to 192.0.2.1 ..., where text order is not octet order.
    started = fx.Tolvard(ini=INI, environment={
        "TOLVAR_SIM_CLIENTS": "400",
        "TOLVAR_SIM_STDERR": "disk almost full\\n",
        "TOLVAR_SIM_RECORD": "received.txt",
    })
    assert started.wait_output(re.compile("eserver started")), started.output
    yield started
    assert started.stop(), "a process of the server folder was left running"


@pytest.fixture(scope="module")
def opened(service):
    need_chromium()
    browser = fx.Browser()
    log_in(browser.driver, service)
    yield browser
    assert browser.quit(), "the browser or its driver was left running"


@pytest.fixture
def driver(opened):
    opened.set_dark(False)
    return opened.driver


def show(driver, page):
    driver.execute_script("location.hash = arguments[0]", "#" + page)
    return wait_for(driver, lambda d: d.find_element(By.ID, "page-" + page), f"no page {page}")


def received(service):
    try:
        with open(os.path.join(service.folder, "received.txt"), encoding="utf-8") as f:
            return f.read().split("\n")
    except FileNotFoundError:
        return []


def rows(driver, page):
    """The table's rows in the page, in their order, as lists of cells."""
    return driver.execute_script("""
        return [...document.querySelectorAll('#page-' + arguments[0] + ' .vt-body [role=row]:not([hidden])')]
          .map((r) => [Number(r.getAttribute('aria-rowindex')), [...r.children].map((c) => c.textContent)])
          .sort((a, b) => a[0] - b[0]).map((r) => r[1]);""", page)


def row_count(driver, page):
    return int(driver.find_element(By.CSS_SELECTOR, f"#page-{page} [role=grid]").get_attribute("aria-rowcount")) - 1


def sort_by(driver, page, heading):
    header = driver.find_element(By.XPATH, f"//*[@id='page-{page}']//*[@role='columnheader'][normalize-space(.)='{heading}']")
    header.find_element(By.TAG_NAME, "button").click()
    assert header.get_attribute("aria-sort") == "ascending"


def no_violations(opened):
    """axe-core on the page as it stands, in light and in dark."""
    report = []
    for dark in (False, True):
        opened.set_dark(dark)
        found = axe_check.violations(opened.driver)
        if found:
            report.append(("dark" if dark else "light") + ":\n" + axe_check.describe(found))
    opened.set_dark(False)
    assert not report, "\n".join(report)


def octets(address):
    return tuple(int(part) for part in address.split("."))


def test_clients_page(service, opened, driver):
    show(driver, "clients")
    # The first look asks by itself while eserver runs.
    wait_for(driver, lambda d: row_count(d, "clients") == 400, "the clients never came")

    sort_by(driver, "clients", "Share")
    shares = [int(r[5]) for r in rows(driver, "clients")]
    assert shares == sorted(shares) and len(shares) > 10, shares

    sort_by(driver, "clients", "ID")
    ids = [r[1] for r in rows(driver, "clients")]
    assert ids == sorted(ids, key=octets), ids
    assert ids[0] == "192.0.2.1" and "192.0.2.128" in ids and ids.index("192.0.2.7") < ids.index("192.0.2.128")
    no_violations(opened)

    page = driver.find_element(By.ID, "page-clients")
    limit, rng = page.find_elements(By.CSS_SELECTOR, "input[type=checkbox]")
    count = page.find_element(By.CSS_SELECTOR, "input[aria-label='Client count']")
    range_text = page.find_element(By.CSS_SELECTOR, "input[aria-label='Address range']")
    refresh = page.find_element(By.XPATH, ".//button[normalize-space(.)='Refresh']")

    # A count beyond the page's bounds says so and asks nothing (the statistics' "g" every second
    # goes on meanwhile, so only the lists asked for are counted).
    def lists_asked():
        return [command for command in received(service) if command.startswith("vc")]

    asked = lists_asked()
    limit.click()
    count.clear()
    count.send_keys("5")
    refresh.click()
    wait_for(driver, lambda d: "between 10 and 10000" in page.find_element(By.CSS_SELECTOR, "[role=alert]").text)
    assert lists_asked() == asked

    # The options as eserver gets them: "vc COUNT RANGE"; the rows as it answers.
    count.clear()
    count.send_keys("20")
    rng.click()
    range_text.clear()
    range_text.send_keys("198.51.100.0/24", Keys.ENTER)
    wait_for(driver, lambda d: "vc 20 198.51.100.0/24" in received(service), "no vc with the options")
    wait_for(driver, lambda d: 0 < row_count(d, "clients") <= 20)
    assert all(r[1].startswith("198.51.100.") for r in rows(driver, "clients"))

    # A message to every client, as the window sends it: "m TEXT".
    page.find_element(By.XPATH, ".//button[normalize-space(.)='Message']").click()
    dialog = wait_for(driver, lambda d: d.find_element(By.CSS_SELECTOR, "#page-clients dialog[open]"))
    no_violations(opened)
    dialog.find_element(By.CSS_SELECTOR, "input").send_keys("Maintenance at noon", Keys.ENTER)
    wait_for(driver, lambda d: "m Maintenance at noon" in received(service), "the message never reached eserver")
    assert not driver.find_elements(By.CSS_SELECTOR, "#page-clients dialog[open]")


def test_known_servers_page(service, opened, driver):
    show(driver, "servers")
    wait_for(driver, lambda d: row_count(d, "servers") == 12, "the servers never came")
    page = driver.find_element(By.ID, "page-servers")
    sort_by(driver, "servers", "Users")
    users = [int(r[4]) for r in rows(driver, "servers")]
    assert users == sorted(users) and users[0] == 0, users

    page.find_element(By.XPATH, ".//label[normalize-space(.)='working only']").click()
    page.find_element(By.XPATH, ".//button[normalize-space(.)='Refresh']").click()
    wait_for(driver, lambda d: row_count(d, "servers") == 9, "vs working answered no 9 servers")
    assert "vs working" in received(service)
    totals = [o.get_attribute("value") for o in page.find_elements(By.CSS_SELECTOR, "output")]
    assert totals[0] == "9" and all(t.isdigit() for t in totals), totals
    no_violations(opened)


def test_statistics_page(service, opened, driver):
    show(driver, "statistics")
    wait_for(driver, lambda d: d.find_element(By.ID, "wp-stat-connectedClients").get_attribute("value") == "400",
             "the statistics never came")
    assert driver.find_element(By.ID, "wp-stat-servers").get_attribute("value") == "12"
    assert driver.find_element(By.ID, "wp-stat-uptime").get_attribute("value").endswith("m")
    # The plot holds the run's samples and grows with each one the events socket brings.
    plot = driver.find_element(By.CSS_SELECTOR, "#page-statistics .wp-plot")
    before = int(wait_for(driver, lambda d: plot.get_attribute("data-samples")))
    wait_for(driver, lambda d: int(plot.get_attribute("data-samples")) >= before + 2, "no live samples")
    assert driver.find_elements(By.CSS_SELECTOR, "#page-statistics canvas")
    no_violations(opened)


def output_lines(driver):
    return driver.execute_script("""
        return [...document.querySelectorAll('#page-console .cv-line:not([hidden])')]
          .map((l) => [l.textContent, l.className]);""")


def test_console_page(service, opened, driver):
    show(driver, "console")
    page = driver.find_element(By.ID, "page-console")
    command = page.find_element(By.CSS_SELECTOR, ".wp-command input")
    command.send_keys("g", Keys.ENTER)
    wait_for(driver, lambda d: any(t.startswith("server statistics") for t, _ in output_lines(d)),
             "the answer of g is not shown")
    assert command.get_attribute("value") == ""
    command.send_keys("nonsense", Keys.ENTER)
    wait_for(driver, lambda d: any(t == "unknown command: nonsense" for t, _ in output_lines(d)))

    # History: Up goes back, Down forward to what was typed.
    command.send_keys("vs")
    command.send_keys(Keys.ARROW_UP)
    assert command.get_attribute("value") == "nonsense"
    command.send_keys(Keys.ARROW_UP)
    assert command.get_attribute("value") == "g"
    command.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
    assert command.get_attribute("value") == "vs"

    # Find, case not counted, brings the match into view and marks it: here the error line that
    # eserver wrote before the page opened, marked as error output.
    find = page.find_element(By.CSS_SELECTOR, "input[type=search]")
    find.send_keys("ALMOST", Keys.ENTER)
    mark = wait_for(driver, lambda d: d.find_element(By.CSS_SELECTOR, "#page-console .cv-found mark"))
    assert mark.text == "almost"
    line = driver.find_element(By.CSS_SELECTOR, "#page-console .cv-found")
    assert line.text == "disk almost full" and "cv-err" in line.get_attribute("class")
    no_violations(opened)

    page.find_element(By.XPATH, ".//button[normalize-space(.)='Clear']").click()
    wait_for(driver, lambda d: not output_lines(d))
