// The Advanced page: the advanced settings and the three Update groups, which pass their values
// to the running server; checks, repairs and messages are the service's.
import { createSettingsForm, element } from "../settings-form.js";

const kLayout = [
  {
    fields: [
      { name: "server.minVersion", caption: 22, kind: "number" },
      { name: "server.maxVersion", caption: 23, kind: "number" },
      { name: "server.minEVersion", caption: 303, kind: "number", prefix: "0x" },
    ],
  },
  {
    fields: [
      { name: "server.LOWIDenable", caption: 304, kind: "flag" },
      { name: "server.LOWIDpercent", caption: 331, kind: "number", suffix: "%" },
    ],
    update: "lowId",
  },
  {
    fields: [
      { name: "server.softLimit", caption: 305, kind: "number" },
      { name: "server.hardLimit", caption: 306, kind: "number" },
    ],
    update: "limits",
  },
  {
    fields: [
      { name: "server.zlib_enable", caption: 307, kind: "flag" },
      { name: "server.zlib_complevel", caption: 332, kind: "number" },
      { name: "server.only_zlib_clients", caption: 308, kind: "flag" },
    ],
    update: "zlib",
  },
  {
    fields: [
      // The choices are the window's buttons; the service refuses any other value.
      { name: "server.dcache_line", caption: 309, kind: "choice", choices: [32, 64] },
      { name: "server.L1_cache_size", caption: 310, kind: "choice", choices: [16, 32, 64, 128] },
    ],
  },
  {
    fields: [
      { name: "server.logFile", caption: 24, kind: "flag" },
      { name: "control.clear", caption: 25, kind: "flag" },
      { name: "server.type", caption: 26, kind: "flag" },
    ],
  },
];

export function mount(root, ctx) {
  const { t } = ctx;
  const settings = createSettingsForm(ctx, { id: "advanced", layout: kLayout });
  root.append(element("h1", { textContent: t(18) }), settings.stale, settings.form, settings.status);
  const off = ctx.events.on("state", (state) => settings.setRunning(state.running === true));
  ctx.api.get("/api/state").then((answer) => {
    if (answer.status === 200) settings.setRunning(answer.body.running === true);
  });
  settings.load();
  return {
    show() {
      if (!settings.dirty()) settings.load();
    },
    unmount() {
      off();
      root.replaceChildren();
    },
  };
}
