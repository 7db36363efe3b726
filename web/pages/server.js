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
      { name: "control.serverExe", caption: 301, kind: "text" },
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
  list.append(
    element("dt", { textContent: t(333) }), stateText,
    element("dt", { textContent: t(479) }), sinceValue,
    element("dt", { textContent: t(480) }), endValue,
    element("dt", { textContent: t(475) }), runsValue,
  );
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
    sinceValue.textContent = state.running ? sinceText(state) : "";
    endValue.textContent = state.phase === "ended" || state.phase === "stopped" ? describeEnd(state, t) || t(state.phase === "ended" ? 357 : 356) : "";
    runsValue.textContent = String(state.runs ?? 0);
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
  start.addEventListener("click", () => ask("/api/server/start"));
  stop.addEventListener("click", () => ask("/api/server/stop"));

  const off = ctx.events.on("state", showState);
  ctx.api.get("/api/state").then((answer) => {
    if (answer.status === 200) showState(answer.body);
  });
  settings.load();

  return {
    show() {
      // Fresh values each time the page comes back, unless the operator is editing them.
      if (!settings.dirty()) settings.load();
    },
    unmount() {
      off();
      root.replaceChildren();
    },
  };
}
