"""Each page of this panel's shell (the login, Server, Advanced, About, and the Server page with a
refusal and the stale notice shown) checked by axe-core in light and in dark: no violation of
WCAG 2 level A or AA, contrast included."""

import pytest
from selenium.webdriver.common.by import By

from axe_check import describe, violations
from conftest import log_in, open_page, wait_for, wait_text

PAGES = [("server", "server-save"), ("advanced", "advanced-save"), ("about", "about-version")]


@pytest.mark.parametrize("dark", [False, True], ids=["light", "dark"])
def test_the_pages_have_no_level_a_or_aa_violation(tolvard, browser, dark):
    driver = browser.driver
    browser.set_dark(dark)
    found = {}
    log_in(driver, tolvard, password="wrong")  # the login with its message shown
    wait_text(driver, "login-message", "Wrong password.")
    assert driver.execute_script("return matchMedia('(prefers-color-scheme: dark)').matches") == dark
    found["login"] = violations(driver)
    log_in(driver, tolvard)
    for page, ready in PAGES:
        open_page(driver, page, ready)
        if page == "about":
            wait_text(driver, "about-version", "Version")
        else:
            # The settings are in: the page is as the operator sees it.
            filled = "server-server-name" if page == "server" else "advanced-server-minVersion"
            wait_for(driver, lambda d: d.find_element(By.ID, filled).get_attribute("value") != "")
        found[page] = violations(driver)
    # The page's refusal and the stale notice, with their error colours.
    open_page(driver, "server", "server-save")
    port = driver.find_element(By.ID, "server-server-port")
    port.clear()
    port.send_keys("x\n")
    wait_text(driver, "server-message", "Please enter an integer.")
    driver.execute_script("document.getElementById('server-stale').hidden = false")
    found["server, refused and stale"] = violations(driver)
    report = "\n".join(f"#{page}:\n{describe(v)}" for page, v in found.items() if v)
    assert not report, report
