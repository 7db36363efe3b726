"""The shell around the pages: the window's page shortcuts and keyboard reach, and the language
the service runs with (its [Control] language), from the same texts as the window."""

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from conftest import log_in, need_chromium, text_of, wait_for, wait_text
import tolvard_fixture as fx


def test_alt_and_a_digit_open_that_page_and_tab_reaches_the_controls(tolvard, browser):
    driver = browser.driver
    log_in(driver, tolvard)
    wait_for(driver, lambda d: d.find_element(By.ID, "server-server-name").get_attribute("value") != "")
    body = driver.find_element(By.TAG_NAME, "body")
    body.send_keys(Keys.ALT, "2")
    wait_for(driver, lambda d: d.current_url.endswith("#advanced"))
    assert driver.find_element(By.ID, "nav-advanced").get_attribute("aria-current") == "page"
    body.send_keys(Keys.ALT, "6")
    wait_text(driver, "about-version", "Version")
    # From the header's button, Tab walks the navigation in order and Enter follows a link.
    driver.execute_script("document.getElementById('logout').focus()")
    reached = []
    for _ in range(2):
        ActionChains(driver).send_keys(Keys.TAB).perform()
        reached.append(driver.switch_to.active_element.get_attribute("id"))
    assert reached == ["nav-server", "nav-advanced"], reached
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    wait_for(driver, lambda d: d.current_url.endswith("#advanced"))


def test_the_panel_speaks_the_services_language():
    need_chromium()
    german = fx.Tolvard(ini=fx.DEFAULT_INI + "language=de\r\n")
    browser = fx.Browser()
    try:
        driver = browser.driver
        driver.get(german.url)
        wait_text(driver, "login-submit", "Anmelden")
        assert driver.execute_script("return document.documentElement.lang") == "de"
        log_in(driver, german, password="falsch")
        wait_text(driver, "login-message", "Falsches Passwort.")
        log_in(driver, german)
        wait_text(driver, "logout", "Abmelden")
        assert text_of(driver, "nav-server") == "Server"
        wait_text(driver, "server-status", "läuft seit")
    finally:
        assert browser.quit(), "the browser or its driver was left running"
        assert german.stop(), "a process of the server folder was left running"
