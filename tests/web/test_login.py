"""The login of the web panel against the real tolvard: a wrong password says so, the right one
opens the pages, the service's throttle is told with its wait, and the end of a session (a
logout, the service's restart) brings the login back."""

from selenium.webdriver.common.by import By

from conftest import log_in, wait_for, wait_text


def test_a_wrong_password_is_told_and_the_right_one_opens_the_panel(tolvard, browser):
    driver = browser.driver
    log_in(driver, tolvard, password="not the password")
    wait_text(driver, "login-message", "Wrong password.")
    assert not driver.find_element(By.ID, "nav").is_displayed()
    log_in(driver, tolvard)
    # The Server page is the first one; the service started eserver with itself.
    wait_text(driver, "server-status", "running since")
    assert driver.find_element(By.ID, "nav-server").get_attribute("aria-current") == "page"


def test_too_many_failures_say_how_long_to_wait(tolvard, browser):
    driver = browser.driver
    for _ in range(5):
        log_in(driver, tolvard, password="wrong")
        wait_text(driver, "login-message", "Wrong password.")
    log_in(driver, tolvard, password="wrong")
    wait_text(driver, "login-message", "Too many failed logins; wait ")
    assert not driver.find_element(By.ID, "login-submit").is_enabled()


def test_a_logout_and_an_ended_session_bring_the_login_back(tolvard, browser):
    driver = browser.driver
    log_in(driver, tolvard)
    driver.find_element(By.ID, "logout").click()
    wait_for(driver, lambda d: d.find_element(By.ID, "login-password").is_displayed())
    # The session ended at the service: the cookie no longer opens anything.
    status = driver.execute_async_script(
        "fetch('/api/state').then(r => arguments[0](r.status))"
    )
    assert status == 401
    log_in(driver, tolvard)
    # A session that ends while the page is open (pushed out, timed out, the service restarted):
    # the page learns it at its next request and asks for the password again.
    driver.delete_all_cookies()
    driver.execute_script("location.hash = '#advanced'")
    wait_text(driver, "login-message", "The session has ended; log in again.")
    assert not driver.find_element(By.ID, "nav").is_displayed()


def test_the_page_waits_for_a_restarted_service_and_asks_for_the_password_again(tolvard, browser):
    driver = browser.driver
    log_in(driver, tolvard)
    wait_text(driver, "server-status", "running since")
    tolvard.end_for_now()
    wait_text(driver, "link-state", "The service cannot be reached")
    tolvard.start_again()
    # The events socket comes back to a service that no longer knows the session.
    wait_text(driver, "login-message", "The session has ended; log in again.")
    log_in(driver, tolvard)
    wait_text(driver, "server-status", "running since")
    wait_for(driver, lambda d: d.find_element(By.ID, "link-state").text == "")
