// The Statistics page: eserver's counters ("g" through GET /api/stats), the uptime of the run,
// and the plot of the service's samples over the run, which grows with every sample the events
// socket brings.
import uPlot from "../vendor/uplot.esm.js";
import { answerNote } from "../lib/listOptions.js";
import { el, messageLine, refusal, text, useStyle } from "../lib/pageParts.js";
import { formatUptime, SampleSeries } from "../lib/sampleSeries.js";

// The window asks eserver about once a minute while the page is shown: a tick every 10 s, and
// an answer when more than five ticks passed since the last one.
const kTickMs = 10000;
const kTicksPerAsk = 6;

export function mount(root, ctx) {
  useStyle();
  const stylesheet = new URL("../vendor/uplot.min.css", import.meta.url).href;
  if (![...document.querySelectorAll("link[rel=stylesheet]")].some((l) => l.href === stylesheet)) {
    document.head.append(el("link", { rel: "stylesheet", href: stylesheet }));
  }
  const t = (id, english, ...args) => text(ctx, id, english, ...args);
  root.classList.add("wp-page");

  const fields = {};
  const grid = el("div", { class: "wp-stats" });
  const row = (name, caption, sub = false) => {
    const output = el("output", { class: "wp-total", id: `wp-stat-${name}`, "data-stat": name });
    fields[name] = output;
    grid.append(el("label", { for: output.id, class: sub ? "wp-sub" : "" }, caption), output);
  };
  row("connectedClients", t(28, "Connected clients"));
  row("zlibClients", "zLib", true);
  row("eMuleClients", "eMule", true);
  row("mlTolvarClients", "mlTolvar", true);
  row("servers", t(320, "Servers"));
  row("workingServers", t(321, "working Servers"));
  row("filesShared", t(34, "Files shared"));
  row("uptime", t(35, "Server uptime"));

  const plotCaption = t(341, "Statistics over this run");
  const plotBox = el("figure", { class: "wp-plot", role: "group", "aria-label": plotCaption });
  const note = el("p", { class: "wp-note", role: "status", hidden: true });
  const message = messageLine();
  message.clear();
  const refresh = el("button", { type: "button", class: "wp-primary" }, t(30, "Refresh"));
  root.append(el("h2", {}, t(319, "Server stats")), grid, note, plotBox,
              el("div", { class: "wp-bar" }, refresh), message.element);

  const series = new SampleSeries();
  const names = [t(28, "Connected clients"), t(320, "Servers"), t(34, "Files shared")];
  let plot = null;
  let state = { running: false, since: null };

  function makePlot() {
    const style = getComputedStyle(root);
    const fg = style.color || "#000";
    const grid = style.getPropertyValue("--border").trim() || "#767676";
    const axis = (scale, side) => ({ scale, side, stroke: fg, grid: { stroke: grid, width: 1 },
                                     ticks: { stroke: grid } });
    const width = Math.max(240, plotBox.clientWidth || 600);
    plot = new uPlot({
      width, height: 240,
      series: [
        {},
        { label: names[0], stroke: "#1f6fc5", width: 2, scale: "count" },
        { label: names[1], stroke: "#d96c00", width: 2, scale: "count" },
        { label: names[2], stroke: "#2e8b3e", width: 2, scale: "files" },
      ],
      scales: { x: { time: true } },
      axes: [axis("x", 2), axis("count", 3), { ...axis("files", 1), size: 70, grid: { show: false } }],
      legend: { live: false },
    }, series.data(), plotBox);
  }

  function redraw() {
    // The count of samples drawn, for a look from outside (the tests).
    plotBox.dataset.samples = String(series.length);
    if (plot) plot.setData(series.data());
  }

  async function loadSamples() {
    const reply = await ctx.api.get("/api/samples");
    if (reply.status === 200 && reply.body && Array.isArray(reply.body.samples)) {
      series.replace(reply.body.samples);
      redraw();
    }
  }

  function showUptime() {
    fields.uptime.value = state.running && state.since != null
      ? formatUptime(Math.floor(Date.now() / 1000) - state.since)
      : t(36, "not running");
  }

  let asking = 0;
  async function onRefresh() {
    // The counters that the answer gives anew are emptied at once; the others stay until then.
    fields.connectedClients.value = "";
    fields.filesShared.value = "";
    message.clear();
    if (!state.running) return;
    const ask = ++asking;
    ticks = 0;
    refresh.disabled = true;
    note.hidden = true;
    try {
      const reply = await ctx.api.get("/api/stats");
      if (ask !== asking) return;
      if (reply.status === 200 && reply.body) {
        for (const [name, output] of Object.entries(fields)) {
          if (name !== "uptime" && typeof reply.body[name] === "string") output.value = reply.body[name];
        }
        const cut = answerNote(ctx, reply.body.complete, "stats");
        note.textContent = cut;
        note.hidden = !cut;
      } else if (reply.status !== 409 && reply.status !== 401) {
        message.show(refusal(reply));
      }
    } catch (error) {
      if (ask === asking) message.show(String(error && error.message ? error.message : error));
    } finally {
      if (ask === asking) refresh.disabled = false;
    }
  }

  async function loadState() {
    const reply = await ctx.api.get("/api/state");
    if (reply.status === 200 && reply.body) state = { running: !!reply.body.running, since: reply.body.since };
    showUptime();
  }

  refresh.addEventListener("click", onRefresh);
  const off = [
    ctx.events.on("sample", (sample) => {
      series.add(sample);
      if (shown) redraw();
    }),
    ctx.events.on("state", (message) => {
      state = { running: !!message.running, since: message.since ?? null };
      showUptime();
    }),
    ctx.events.on("reset", () => loadSamples().catch(() => {})),
  ];
  const resize = new ResizeObserver(() => {
    if (plot && plotBox.clientWidth > 0) plot.setSize({ width: plotBox.clientWidth, height: 240 });
  });
  resize.observe(plotBox);

  let shown = false;
  let firstShow = true;
  let ticks = kTicksPerAsk;
  let timer = 0;
  return {
    async show() {
      shown = true;
      if (!plot) makePlot();
      redraw();
      timer = setInterval(() => {
        showUptime();
        if (++ticks >= kTicksPerAsk) onRefresh();
      }, kTickMs);
      try {
        await loadState();
        if (firstShow) {
          firstShow = false;
          await loadSamples();
          await onRefresh();
        }
      } catch (error) {
        message.show(String(error && error.message ? error.message : error));
      }
    },
    hide() {
      shown = false;
      clearInterval(timer);
    },
    unmount() {
      asking++;
      clearInterval(timer);
      for (const unsubscribe of off) unsubscribe();
      resize.disconnect();
      if (plot) plot.destroy();
      root.replaceChildren();
    },
    refresh: onRefresh,
  };
}
