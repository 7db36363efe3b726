"""One pass of the login under Firefox ESR, where Debian has a WebDriver for it (geckodriver)."""

import pytest

from conftest import log_in, wait_text
import tolvard_fixture as fx


def test_the_login_in_firefox(tolvard):
    if not fx.geckodriver_available():
        # Debian 12 packages Firefox ESR but no geckodriver, so this cannot be required of CI.
        pytest.skip("geckodriver or firefox-esr is not installed")
    browser = fx.Browser(kind="firefox")
    try:
        driver = browser.driver
        log_in(driver, tolvard, password="wrong")
        wait_text(driver, "login-message", "Wrong password.")
        log_in(driver, tolvard)
        wait_text(driver, "server-status", "running since")
    finally:
        assert browser.quit(), "Firefox or geckodriver was left running"
