"""The Server and Advanced pages against the real tolvard and the stand-in eserver: Start and
Stop with the state seen changing, a setting saved into "tolvar.ini", a refused value told at
its field with the file's bytes untouched, a second operator's change found stale, and an
Update group passed to the running server."""

import os
import re
import shutil
import tempfile

import pytest
from selenium.webdriver.common.by import By

from conftest import log_in, open_page, text_of, wait_for, wait_text
import tolvard_fixture as fx


@pytest.fixture
def recorded_tolvard():
    """tolvard whose stand-in writes down every line it is sent."""
    place = tempfile.mkdtemp(prefix="tolvar-record-")
    service = fx.Tolvard(environment={"TOLVAR_SIM_RECORD": os.path.join(place, "received.txt")})
    service.record = os.path.join(place, "received.txt")
    yield service
    stopped = service.stop()
    shutil.rmtree(place, ignore_errors=True)
    assert stopped, "a process of the server folder was left running"


def field(driver, page, name):
    return driver.find_element(By.ID, f"{page}-{re.sub(r'[^A-Za-z0-9_-]', '-', name)}")


def set_field(driver, page, name, value):
    element = field(driver, page, name)
    element.clear()
    element.send_keys(value)
    return element


def server_page(driver, service):
    log_in(driver, service)
    open_page(driver, "server", "server-server-name")
    wait_for(driver, lambda d: field(d, "server", "server.name").get_attribute("value") == "Web server",
             "the settings never reached the page")


def test_stop_and_start_are_seen_in_the_state_and_start_saves_first(tolvard, browser):
    driver = browser.driver
    server_page(driver, tolvard)
    # The service started eserver with itself.
    wait_text(driver, "server-status", "running since")
    wait_text(driver, "server-runs", "1")
    assert not driver.find_element(By.ID, "server-start").is_enabled()
    driver.find_element(By.ID, "server-stop").click()
    wait_text(driver, "server-status", "stopped")
    wait_text(driver, "server-state", "stopped")  # the header tells it on every page
    wait_for(driver, lambda d: d.find_element(By.ID, "server-start").is_enabled())
    # What the page shows is what starts: an unsaved change is saved first.
    set_field(driver, "server", "server.name", "Started as shown")
    driver.find_element(By.ID, "server-start").click()
    wait_text(driver, "server-status", "running since")
    wait_text(driver, "server-runs", "2")
    assert b"name=Started as shown\r\n" in tolvard.ini_bytes()
    wait_text(driver, "server-state", "running since")
    assert not driver.find_element(By.ID, "server-start").is_enabled()


def test_a_saved_setting_is_in_the_file_with_the_pages_confirmation(tolvard, browser):
    driver = browser.driver
    server_page(driver, tolvard)
    # The folder's programs are offered for the executable, as the window lists them.
    offered = "return [...document.querySelectorAll('#server-control-serverExe-offers option')].map(o => o.value)"
    wait_for(driver, lambda d: d.execute_script(offered) == ["eserver-sim"], "no executables offered")
    set_field(driver, "server", "server.name", "Renamed in a browser")
    set_field(driver, "server", "server.maxClients", "150").send_keys("\n")  # Enter saves
    wait_text(driver, "server-message", "Saved.")
    ini = tolvard.ini_bytes()
    assert b"name=Renamed in a browser\r\n" in ini
    assert b"maxClients=150\r\n" in ini


@pytest.mark.parametrize(
    "page, name, value, message",
    [
        ("server", "server.port", "four", "Please enter an integer."),
        ("server", "server.seedPort", "46 61", "Please enter an integer."),
        ("advanced", "server.zlib_complevel", "10", "Please enter an integer between 0 and 9."),
        ("advanced", "server.LOWIDpercent", "x", "Please enter an integer."),
    ],
)
def test_a_refused_value_is_told_at_its_field_and_the_file_is_left_alone(tolvard, browser, page, name, value, message):
    driver = browser.driver
    log_in(driver, tolvard)
    open_page(driver, page, f"{page}-save")
    wait_for(driver, lambda d: field(d, page, name).get_attribute("value") != "")
    before = tolvard.ini_bytes()
    set_field(driver, page, name, value)
    driver.find_element(By.ID, f"{page}-save").click()
    wait_text(driver, f"{page}-message", message)
    refused = field(driver, page, name)
    assert refused.get_attribute("aria-invalid") == "true"
    assert message in text_of(driver, refused.get_attribute("id") + "-message")
    assert driver.switch_to.active_element.get_attribute("id") == refused.get_attribute("id")
    assert tolvard.ini_bytes() == before


def test_a_change_behind_the_page_is_found_stale_and_the_new_values_load(tolvard, browser):
    driver = browser.driver
    server_page(driver, tolvard)
    # A second operator (or an editor) changes the file after the page read it.
    tolvard.write_ini(fx.DEFAULT_INI.replace("name=Web server", "name=Changed elsewhere"))
    changed = tolvard.ini_bytes()
    set_field(driver, "server", "server.desc", "Mine")
    driver.find_element(By.ID, "server-save").click()
    wait_for(driver, lambda d: d.find_element(By.ID, "server-stale").is_displayed(), "no stale notice")
    assert "changed elsewhere" in text_of(driver, "server-stale")
    assert tolvard.ini_bytes() == changed  # nothing overwritten
    driver.find_element(By.ID, "server-reload").click()
    wait_for(driver, lambda d: field(d, "server", "server.name").get_attribute("value") == "Changed elsewhere")
    assert not driver.find_element(By.ID, "server-stale").is_displayed()
    assert field(driver, "server", "server.desc").get_attribute("value") != "Mine"


def test_an_update_group_saves_and_reaches_the_running_server(recorded_tolvard, browser):
    driver = browser.driver
    service = recorded_tolvard
    server_page(driver, service)
    wait_text(driver, "server-status", "running since")
    open_page(driver, "advanced", "advanced-update-limits")
    wait_for(driver, lambda d: d.find_element(By.ID, "advanced-update-limits").is_enabled())
    set_field(driver, "advanced", "server.softLimit", "321")
    driver.find_element(By.ID, "advanced-update-limits").click()
    wait_text(driver, "advanced-message", "updated Limit parameters")  # the page's confirmation
    assert b"softLimit=321\r\n" in service.ini_bytes()
    with open(service.record, encoding="utf-8", errors="replace") as file:
        assert "softLimit=321\n" in file.read()
