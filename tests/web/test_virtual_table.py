"""The virtual table, the sort rules of the Clients and Known servers tables and the Clients
page's count, in a real headless Chromium (no service needed: the modules are served as they
stand in web/)."""

import json

import pytest
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import tolvard_fixture as fx
from conftest import need_chromium
from static_site import static_site

TABLE_PAGE = """<!doctype html><html lang="en"><head><meta charset="utf-8"><title>table</title>
<link rel="stylesheet" href="/pages/pages.css"></head><body><main id="box"></main>
<script type="module">
import { VirtualTable } from "/lib/virtualTable.js";
import { kClientColumns } from "/lib/sortRules.js";
const rows = [];
for (let i = 0; i < 100000; i++) {
  // Shares repeat so that ties show; addresses run over octets where text order differs.
  rows.push({ num: `[${String(i + 1).padStart(6)}]`, id: `${(i * 7) % 250}.0.${i % 256}.${(i * 13) % 256}`,
              name: i % 2 ? `Client ${i}` : `client ${i}`, version: "v:83", low: i % 5 ? "no" : "yes",
              share: String((i * 7919) % 1000), searches: String(i % 3), flags: "F:mzl" });
}
window.table = new VirtualTable(document.getElementById("box"),
  { label: "Clients", columns: kClientColumns.map((c) => ({ ...c })) });
window.table.setRows(rows);
window.ready = true;
</script></body></html>"""

RULES_PAGE = """<!doctype html><html lang="en"><head><meta charset="utf-8"><title>rules</title></head>
<body><script type="module">
import { rowOrder } from "/lib/sortRules.js";
import { checkCount } from "/lib/listOptions.js";
window.checkCount = checkCount;
window.order = (cells, rule, descending) =>
  Array.from(rowOrder(cells.map((v) => ({ v })), "v", rule, descending), (i) => cells[i]);
window.ready = true;
</script></body></html>"""


@pytest.fixture(scope="module")
def browser():
    need_chromium()
    with static_site({"/test/table.html": TABLE_PAGE, "/test/rules.html": RULES_PAGE}) as base:
        opened = fx.Browser()
        try:
            yield opened.driver, base
        finally:
            assert opened.quit(), "the browser or its driver was left running"


def wait_ready(driver):
    WebDriverWait(driver, fx.LIMIT).until(lambda d: d.execute_script("return window.ready === true"))


# cells in eserver's order, the rule, descending, the cells in the order wanted
RULE_CASES = [
    # counts by value; a text without digits counts as 0; ties keep their order
    (["10", "9", "100", "-1", "x", "0"], "number", False, ["-1", "x", "0", "9", "10", "100"]),
    (["1 a", "2", "1 b"], "number", True, ["2", "1 a", "1 b"]),
    # "[  9]": the brackets go, the rest is a number
    (["[ 10]", "[  9]", "[100]", "[]"], "trimmedNumber", False, ["[]", "[  9]", "[ 10]", "[100]"]),
    # the window's rule also for the API's cells, which hold no brackets: "120" sorts as 2
    (["120", "22", "5", "1234"], "trimmedNumber", False, ["22", "5", "120", "1234"]),
    # octet by octet; no address sorts with the highest
    (["192.0.2.10", "192.0.2.9", "bogus", "10.0.0.0", "255.255.255.255", "9.0.0.1", "192.0.2.9*"],
     "address", False,
     ["9.0.0.1", "10.0.0.0", "192.0.2.9", "192.0.2.10", "bogus", "255.255.255.255", "192.0.2.9*"]),
    # as the C library reads addresses: hex and octal parts, fewer than four parts
    (["10.1", "0x0a.0.0.2", "012.0.0.3", "10.0.0.0"], "address", False,
     ["10.0.0.0", "10.1", "0x0a.0.0.2", "012.0.0.3"]),
    # ASCII letters without case ("_" before letters, as lower case has it), ties stable
    (["beta", "Alpha", "alpha", "Beta", "_x", "Zeta", "Ärger"], "text", False,
     ["_x", "Alpha", "alpha", "beta", "Beta", "Zeta", "Ärger"]),
]


@pytest.mark.parametrize("cells,rule,descending,wanted", RULE_CASES)
def test_sort_rules(browser, cells, rule, descending, wanted):
    driver, base = browser
    if not driver.current_url.endswith("/test/rules.html"):
        driver.get(base + "/test/rules.html")
        wait_ready(driver)
    got = driver.execute_script("return window.order(arguments[0], arguments[1], arguments[2])",
                                cells, rule, descending)
    assert got == wanted


INTEGER = "Please enter an integer."
RANGE = "Please enter an integer between 10 and 10000."


# The Clients page's count as the window's field reads it: the count sent, or the message.
@pytest.mark.parametrize("typed,wanted", [
    ("20", 20), (" 10\t", 10), ("+10000", 10000),
    ("9", RANGE), ("10001", RANGE), ("-20", RANGE), ("0", RANGE),
    ("", INTEGER), ("2 0", INTEGER), ("20x", INTEGER), ("1e3", INTEGER), ("99999999999", INTEGER),
])
def test_client_count(browser, typed, wanted):
    driver, base = browser
    if not driver.current_url.endswith("/test/rules.html"):
        driver.get(base + "/test/rules.html")
        wait_ready(driver)
    got = driver.execute_script("return window.checkCount(true, arguments[0])", typed)
    assert (got["count"] if got["count"] is not None else got["message"]) == wanted


def visible_rows(driver):
    """The rows the table put in the page and shows, as (aria-rowindex, cells)."""
    return driver.execute_script("""
        const box = document.querySelector('[role=grid]');
        const view = box.getBoundingClientRect();
        return [...box.querySelectorAll('.vt-body [role=row]:not([hidden])')]
          .filter((r) => { const b = r.getBoundingClientRect(); return b.bottom > view.top + 30 && b.top < view.bottom; })
          .map((r) => [Number(r.getAttribute('aria-rowindex')), [...r.children].map((c) => c.textContent)])
          .sort((a, b) => a[0] - b[0]);""")


def first_row(driver):
    """The first row in view, or None while the table is between two drawings (none in view)."""
    rows = visible_rows(driver)
    return rows[0] if rows else None


def header(driver, name):
    return driver.find_element(By.XPATH, f"//*[@role='columnheader'][normalize-space(.)='{name}']")


def test_hundred_thousand_rows_scroll_and_sort(browser):
    driver, base = browser
    driver.get(base + "/test/table.html")
    wait_ready(driver)
    grid = driver.find_element(By.CSS_SELECTOR, "[role=grid]")
    assert grid.get_attribute("aria-rowcount") == "100001"
    drawn = driver.execute_script("return document.querySelectorAll('.vt-body [role=row]').length")
    assert 0 < drawn < 200, f"{drawn} rows in the page for 100,000"

    # Share sorts by value, ascending, ties in their earlier order (here: eserver's, by Num).
    share = header(driver, "Share")
    share.find_element(By.TAG_NAME, "button").click()
    assert share.get_attribute("aria-sort") == "ascending"
    rows = visible_rows(driver)
    shares = [int(cells[5]) for _, cells in rows]
    assert shares == sorted(shares) and shares[0] == 0
    nums = [int(cells[0].strip("[] ")) for _, cells in rows if cells[5] == "0"]
    assert nums == sorted(nums)

    # The end of the table: the last rows are the largest, numbered to the last.
    driver.execute_script("const g = document.querySelector('[role=grid]'); g.scrollTop = g.scrollHeight;")
    WebDriverWait(driver, fx.LIMIT).until(lambda d: visible_rows(d) and visible_rows(d)[-1][0] == 100001)
    assert int(visible_rows(driver)[-1][1][5]) == 999
    drawn = driver.execute_script("return document.querySelectorAll('.vt-body [role=row]').length")
    assert drawn < 200

    # By keyboard: Tab reaches the header buttons, Enter sorts, Space again turns the order.
    ident = header(driver, "ID").find_element(By.TAG_NAME, "button")
    ident.send_keys(Keys.ENTER)
    assert header(driver, "ID").get_attribute("aria-sort") == "ascending"
    assert share.get_attribute("aria-sort") is None
    driver.execute_script("document.querySelector('[role=grid]').scrollTop = 0")
    WebDriverWait(driver, fx.LIMIT).until(lambda d: (first_row(d) or [0])[0] == 2)
    ids = [tuple(int(p) for p in cells[1].split(".")) for _, cells in visible_rows(driver)]
    assert ids == sorted(ids) and ids[0][0] == 0
    ident.send_keys(Keys.SPACE)
    assert header(driver, "ID").get_attribute("aria-sort") == "descending"
    WebDriverWait(driver, fx.LIMIT).until(lambda d: first_row(d) is not None and first_row(d)[1][1].startswith("249."))

    # Text without case: "client 0" and "Client 1" side by side, not all capitals first.
    header(driver, "Name").find_element(By.TAG_NAME, "button").click()
    driver.execute_script("document.querySelector('[role=grid]').scrollTop = 0")
    WebDriverWait(driver, fx.LIMIT).until(lambda d: (first_row(d) or [0])[0] == 2)
    names = [cells[2] for _, cells in visible_rows(driver)][:3]
    assert names == ["client 0", "Client 1", "client 10"], json.dumps(names)
