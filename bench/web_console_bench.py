"""The Console page under a 100 MB flood in headless Chromium: the browser's longest task (Long
Tasks API: PerformanceObserver 'longtask', every task over 50 ms) and the page's memory.

The stand-in writes 100 MB of filler lines at its start (TOLVAR_SIM_FLOOD). The page is opened
with the server stopped (the kept lines of the last run loaded), then the server is started
through the API: from the start to the frame that shows the flood's last line, the page's
longest task, how many tasks were long and their total, its JS heap at its largest (CDP
Runtime.getHeapUsage, sampled every few hundred ms) and at the end, and the page's DOM nodes (CDP
Performance.getMetrics). The anchor: the same page for the same time with the server started
without a flood (TOLVAR_BENCH_ROUNDS rounds, default 5).
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from web_bench import Session, headless_chromium, interleaved, summary, tolvard, wait_until  # noqa: E402

FLOOD = 100_000_000

RESET = "window.__long = { most: 0, count: 0, total: 0 }; window.__changed = 0; return performance.now();"

# Every frame, the time the last line shown changed, so that the end is timed in the page's own
# clock and not by the polls that find it.
WATCH_END = """
let shown = null;
const look = () => {
  const lines = document.querySelectorAll('#page-console .cv-line:not([hidden])');
  let best = null, y = -1;
  for (const l of lines) { const v = l.getBoundingClientRect().top; if (v > y) { y = v; best = l.textContent; } }
  if (best !== shown) { shown = best; window.__changed = performance.now(); }
  requestAnimationFrame(look);
};
requestAnimationFrame(look);
"""

OBSERVE = RESET.replace(" return performance.now();", "") + WATCH_END + """
new PerformanceObserver((list) => {
  for (const e of list.getEntries()) {
    window.__long.count++; window.__long.total += e.duration;
    window.__long.most = Math.max(window.__long.most, e.duration);
  }
}).observe({ type: 'longtask' });
"""

LAST_DRAWN = """
const lines = [...document.querySelectorAll('#page-console .cv-line:not([hidden])')];
let best = null, y = -1;
for (const l of lines) { const v = l.getBoundingClientRect().top; if (v > y) { y = v; best = l; } }
return best ? best.textContent : null;
"""


def last_line(api):
    # A look far beyond the end answers with the last line's number and no lines.
    last = api.ask("GET", "/api/log?after=18446744073709551615")["last"]
    page = api.ask("GET", f"/api/log?after={max(0, last - 1)}")
    return last, (page["lines"][-1]["text"] if page["lines"] else None)


def measure(driver, api, started_at_most=None):
    api.ask("POST", "/api/server/stop")
    wait_until(lambda: not api.ask("GET", "/api/state")["running"], 60)
    time.sleep(0.5)
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    started = driver.execute_script(RESET)
    start = time.monotonic()
    api.ask("POST", "/api/server/start")
    wait_until(lambda: api.ask("GET", "/api/state")["running"], 60)

    heap = [0]

    def sample_heap():
        used = driver.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"]
        heap[0] = max(heap[0], used)
        return used

    # Done when the log has stopped growing for a second and the page shows its last line.
    def done():
        sample_heap()
        last, text = last_line(api)
        time.sleep(1)
        again, _ = last_line(api)
        return again == last and driver.execute_script(LAST_DRAWN) == text

    wait_until(done, 600, 0.2)
    took = (driver.execute_script("return window.__changed") - started) / 1000
    if started_at_most:
        until = time.monotonic() + max(0, started_at_most - took)
        while time.monotonic() < until:
            sample_heap()
            time.sleep(0.2)
    long = driver.execute_script("return window.__long")
    end = sample_heap()
    metrics = {m["name"]: m["value"] for m in driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
    return {"start to last line shown": took * 1000, "longest task": long["most"], "long tasks": long["count"],
            "long tasks' total": long["total"], "JS heap at most": heap[0] / 2**20,
            "JS heap at the end": end / 2**20, "DOM nodes": metrics.get("Nodes", 0)}


def open_console(driver, service):
    driver.get(service.base + "/#console")
    field = wait_until(lambda: driver.find_elements("id", "login-password"), 30)[0]
    field.send_keys(service.password)
    driver.find_element("id", "login-submit").click()
    wait_until(lambda: driver.find_elements("css selector", "#page-console .cv"), 60)
    driver.execute_cdp_cmd("Performance.enable", {})
    # A long task of our own, so that a browser without the Long Tasks API shows as such.
    driver.execute_script(OBSERVE + "setTimeout(() => { const t = performance.now(); while (performance.now() - t < 80) {} }, 50);")
    assert wait_until(lambda: driver.execute_script("return window.__long.count"), 10), "no Long Tasks API"


def main():
    # No statistics timer: its "g" every few seconds would change the last line after the flood.
    quiet_ini = "[Service]\r\nstatsSeconds=86400\r\n"
    with tolvard({"flood": FLOOD}, quiet_ini) as flood, tolvard(ini=quiet_ini) as idle, headless_chromium() as a, headless_chromium() as b:
        flood_api, idle_api = Session(flood), Session(idle)
        for api in (flood_api, idle_api):
            wait_until(lambda: api.ask("GET", "/api/state")["running"], 60)
        open_console(a, flood)
        open_console(b, idle)
        spans = []

        def flooded():
            result = measure(a, flood_api)
            spans.append(result["start to last line shown"] / 1000)
            return result

        def quiet():
            return measure(b, idle_api, max(spans) if spans else 5)

        results = interleaved({"console, 100 MB flood": flooded, "console, idle server": quiet})
        for measure_name, unit in (("start to last line shown", "ms"), ("longest task", "ms"),
                                   ("long tasks", ""), ("long tasks' total", "ms"), ("JS heap at most", "MiB"),
                                   ("JS heap at the end", "MiB"), ("DOM nodes", "")):
            summary("Console page", results, measure_name, unit)


if __name__ == "__main__":
    main()
