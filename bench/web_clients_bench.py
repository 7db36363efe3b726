"""Time from the login to a painted Clients table of 5,000 and 100,000 rows in headless Chromium,
beside the same rows as a static HTML table (the anchor).

The panel's side: the login page of a fresh session at #clients, the password typed; from the
click on the login button (in the page's own clock) to the frame after the table holds every
row, through the login, the shell, the page's first look (GET /api/clients, eserver's "vc") and
the table. Also its parts: the request of /api/clients (Resource Timing) and the page's own time
after that answer came (parse, sort keys not yet made, the rows in view drawn).
The anchor: the same rows, cell for cell, as one <table> in a file, from the start of its
navigation to the frame after its load.
"""

import html
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from web_bench import Session, headless_chromium, interleaved, summary, tolvard, wait_until  # noqa: E402

COLUMNS = ["num", "id", "name", "version", "low", "share", "searches", "flags"]

WATCH = """
const wanted = arguments[0];
window.__painted = 0;
const form = document.querySelector('form');
form.addEventListener('submit', () => { window.__clicked = performance.now(); }, { capture: true, once: true });
const look = () => {
  const grid = document.querySelector('#page-clients [role=grid]');
  if (grid && grid.getAttribute('aria-rowcount') === String(wanted + 1) &&
      grid.querySelector('.vt-body [role=row]:not([hidden])')) {
    // The frame after the one that drew the rows: they have been painted.
    requestAnimationFrame(() => { window.__painted = performance.now(); });
    return;
  }
  requestAnimationFrame(look);
};
requestAnimationFrame(look);
"""


def static_page(rows, path):
    cells = "".join("<tr>" + "".join(f"<td>{html.escape(r[c])}</td>" for c in COLUMNS) + "</tr>" for r in rows)
    with open(path, "w", encoding="utf-8") as f:
        f.write("<!doctype html><html lang=en><head><meta charset=utf-8><title>anchor</title></head><body>"
                "<table><thead><tr>" + "".join(f"<th>{c}</th>" for c in COLUMNS) + "</tr></thead><tbody>"
                + cells + "</tbody></table><script>addEventListener('load', () => requestAnimationFrame(() =>"
                " requestAnimationFrame(() => { window.__painted = performance.now(); })));</script></body></html>")


def run(count):
    with tolvard({"clients": count}) as service, headless_chromium() as driver:
        api = Session(service)
        wait_until(lambda: api.ask("GET", "/api/state")["running"])
        rows = api.ask("GET", "/api/clients")["rows"]
        assert len(rows) == count, len(rows)
        anchor = os.path.join(service.folder, "anchor.html")
        static_page(rows, anchor)

        def panel():
            # A fresh session: no cookie, no CSRF token kept by the tab, the panel loaded anew.
            driver.get(service.base + "/api/state")
            driver.delete_all_cookies()
            driver.execute_script("sessionStorage.clear(); localStorage.clear()")
            driver.get(service.base + "/#clients")
            field = wait_until(lambda: driver.find_elements("id", "login-password"), 30)[0]
            field.send_keys(service.password)
            driver.execute_script(WATCH, count)
            driver.find_element("id", "login-submit").click()
            wait_until(lambda: driver.execute_script("return window.__painted"), 300)
            clicked, painted, fetched = driver.execute_script("""
                const e = performance.getEntriesByType('resource').filter((r) => r.name.includes('/api/clients'));
                const last = e[e.length - 1];
                return [window.__clicked, window.__painted, last ? [last.startTime, last.responseEnd] : null];""")
            result = {"login to painted table": painted - clicked}
            if fetched:
                result["GET /api/clients"] = fetched[1] - fetched[0]
                result["answer to painted table"] = painted - fetched[1]
            return result

        def static():
            driver.get("file://" + anchor)
            painted = wait_until(lambda: driver.execute_script("return window.__painted"), 300)
            return {"login to painted table": painted, "answer to painted table": painted}

        results = interleaved({f"panel, {count} rows": panel, f"static table, {count} rows": static})
        summary(f"Clients table of {count} rows", results, "login to painted table")
        summary(f"Clients table of {count} rows", results, "answer to painted table")
        summary(f"Clients table of {count} rows", {k: v for k, v in results.items() if k.startswith("panel")},
                "GET /api/clients")


if __name__ == "__main__":
    for count in (5000, 100000):
        run(count)
