// The Server page: the server's state at a glance with Start and Stop, and the basic settings
// in the window's order, saved through the service, which checks them as the window does.
import { createSettingsForm, element } from "../settings-form.js";
import { describeEnd, describeState, sinceText } from "../state.js";

const kLayout = [
  {
    fields: [
      { name: "server.name", caption: 2, kind: "text" },
      { name: "server.desc", caption: 3, kind: "text" },
      { name: "server.public", caption: 8, kind: "flag" },
      { name: "control.stay", caption: 9, kind: "flag" },
      { name: "server.thisIP", caption: 4, kind: "text" },
      { name: "server.port", caption: 5, kind: "number" },
      { name: "server.seedIP", caption: 6, kind: "text" },
      { name: "server.seedPort", caption: 7, kind: "number" },
    ],
  },
  { fields: [{ name: "server.maxClients", caption: 12, kind: "number" }], update: "maxClients" },
  {
    fields: [
      { name: "control.serverExe", caption: 301, kind: "text", offers: true },
      { name: "server.welcome", caption: 13, kind: "lines" },
    ],
  },
];

export function mount(root, ctx) {
  const { t } = ctx;
  const settings = createSettingsForm(ctx, { id: "server", layout: kLayout });
  const stateText = element("dd", { id: "server-status" });
  const sinceValue = element("dd", { id: "server-since" });
  const endValue = element("dd", { id: "server-end" });
  const runsValue = element("dd", { id: "server-runs" });
  const list = element("dl", { className: "status" });
  const rows = new Map();
  for (const [caption, value] of [[333, stateText], [479, sinceValue], [480, endValue], [475, runsValue]]) {
    const term = element("dt", { textContent: t(caption) });
    rows.set(value, term);
    list.append(term, value);
  }
  // A row without a value (no run yet, no end yet) is left out rather than shown empty.
  function showRow(value, text) {
    value.textContent = text;
    value.hidden = rows.get(value).hidden = text === "";
  }
  const start = element("button", { type: "button", id: "server-start", textContent: t(16) });
  const stop = element("button", { type: "button", id: "server-stop", textContent: t(15) });
  const stateMessage = element("p", { className: "message", id: "server-state-message" });
  stateMessage.setAttribute("role", "status");
  const stateBox = element("section", { className: "state-box" });
  stateBox.setAttribute("aria-label", t(333));
  stateBox.append(list, element("div", { className: "actions" }, start, stop), stateMessage);
  root.append(element("h1", { textContent: t(1) }), stateBox, settings.stale, settings.form, settings.status);

  let state = null;
  function showState(next) {
    state = { ...state, ...next };
    stateText.textContent = describeState(state, t);
    showRow(sinceValue, state.running ? sinceText(state, ctx.lang) : "");
    const over = state.phase === "ended" || state.phase === "stopped";
    showRow(endValue, over ? describeEnd(state, t) || t(state.phase === "ended" ? 357 : 356) : "");
    showRow(runsValue, String(state.runs ?? 0));
    start.disabled = state.running === true;
    stop.disabled = state.running !== true;
    settings.setRunning(state.running === true);
  }

  async function ask(path) {
    start.disabled = stop.disabled = true;
    const answer = await ctx.api.post(path);
    if (answer.status === 200) {
      stateMessage.textContent = "";
      showState(answer.body);
    } else {
      stateMessage.textContent = answer.body?.message ?? `HTTP ${answer.status}`;
      stateMessage.classList.add("error");
      if (state) showState({});
    }
  }
  start.addEventListener("click", async () => {
    // The server starts with what the page shows: unsaved changes are saved first, and a
    // refused one stops the start where the page tells it.
    if (settings.dirty() && !(await settings.save())) return;
    ask("/api/server/start");
  });
  stop.addEventListener("click", () => ask("/api/server/stop"));

  const off = ctx.events.on("state", showState);
  ctx.api.get("/api/state").then((answer) => {
    if (answer.status === 200) showState(answer.body);
  });
  function refresh() {
    settings.load();
    ctx.api.get("/api/executables").then((answer) => {
      if (answer.status === 200) settings.offer("control.serverExe", answer.body.executables ?? []);
    });
  }
  refresh();

  return {
    show() {
      // Fresh values each time the page comes back, unless the operator is editing them.
      if (!settings.dirty()) refresh();
    },
    unmount() {
      off();
      root.replaceChildren();
    },
  };
}
