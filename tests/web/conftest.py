"""pytest fixtures of the web panel's tests: a tolvard per test module, a browser per test, and
the steps every test takes (log in, open a page, wait for a text)."""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))
import tolvard_fixture as fx  # noqa: E402


def need_chromium():
    if not fx.chromium_available():
        # On CI the browser is part of the set-up: a missing one is a failure, not a skip.
        if fx.in_ci():
            pytest.fail("chromium and chromedriver are required (scripts/setup.sh installs them)")
        pytest.skip("chromium or chromedriver is not installed")


@pytest.fixture
def tolvard():
    service = fx.Tolvard()
    yield service
    assert service.stop(), "a process of the server folder was left running"


@pytest.fixture
def browser():
    need_chromium()
    opened = fx.Browser()
    yield opened
    assert opened.quit(), "the browser or its driver was left running"


def wait_for(driver, condition, message="", limit=fx.LIMIT):
    from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
    from selenium.webdriver.support.ui import WebDriverWait

    # A page between two drawings may have no row or an element just replaced: look again.
    transient = (NoSuchElementException, StaleElementReferenceException, IndexError)
    return WebDriverWait(driver, limit, poll_frequency=0.05, ignored_exceptions=transient).until(
        condition, message)


def text_of(driver, element_id):
    return driver.execute_script(
        "const e = document.getElementById(arguments[0]); return e ? e.textContent : null;", element_id
    )


def wait_text(driver, element_id, expected, limit=fx.LIMIT):
    """Waits until the element's text holds `expected`; the text it had is in the failure."""
    try:
        return wait_for(driver, lambda d: expected in (text_of(d, element_id) or ""), limit=limit)
    except Exception:
        raise AssertionError(
            f"#{element_id} never held {expected!r}; it holds {text_of(driver, element_id)!r}"
        ) from None


def log_in(driver, service, password=None):
    from selenium.webdriver.common.by import By

    driver.get(service.url)
    field = wait_for(driver, lambda d: d.find_element(By.ID, "login-password"))
    field.clear()
    field.send_keys(password if password is not None else service.password)
    field.send_keys("\n")
    if password is None:
        wait_for(driver, lambda d: d.find_element(By.ID, "nav").is_displayed(), "no navigation after login")


def open_page(driver, hash_name, ready_id):
    from selenium.webdriver.common.by import By

    driver.execute_script("location.hash = arguments[0]", "#" + hash_name)
    return wait_for(driver, lambda d: d.find_element(By.ID, ready_id))
