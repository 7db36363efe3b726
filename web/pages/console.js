// The Console page: eserver's output live from the events socket (error lines marked), find,
// the command line with its history, Clear and Save as. A flood costs one drawing per animation
// frame, a bounded scroll-back, and only the lines in view in the page.
import { CommandHistory } from "../lib/commandHistory.js";
import { FrameBatch, Kind, LineRing } from "../lib/lineRing.js";
import { LineView } from "../lib/lineView.js";
import { el, labelled, messageLine, refusal, text, useStyle } from "../lib/pageParts.js";

// As many lines as the window's console keeps by default ("consoleLines"), which is also what
// the service's log keeps.
export const kScrollBack = 100000;

const kindOf = (stream) => (stream === "stderr" ? Kind.Err : stream === "note" ? Kind.Note : Kind.Out);

export function mount(root, ctx) {
  useStyle();
  const t = (id, english, ...args) => text(ctx, id, english, ...args);
  root.classList.add("wp-page", "wp-console-page");

  const ring = new LineRing(kScrollBack);
  const outputBox = el("div");
  const view = new LineView(outputBox, ring, { label: t(339, "eServer output") });
  const message = messageLine();
  message.clear();

  const command = el("input", { type: "text", autocomplete: "off", spellcheck: "false" });
  const send = el("button", { type: "button", class: "wp-primary" }, t(102, "Send"));
  const find = el("input", { type: "search" });
  const next = el("button", { type: "button" }, t(314, "Next"));
  const previous = el("button", { type: "button" }, t(315, "Previous"));
  const clear = el("button", { type: "button" }, t(103, "Clear"));
  const saveAs = el("button", { type: "button" }, t(104, "Save as..."));
  root.append(
    el("h2", {}, t(101, "eServer console")),
    outputBox,
    el("div", { class: "wp-bar wp-command" }, ...labelled(t(107, "Command"), command), send),
    el("div", { class: "wp-bar" }, ...labelled(t(105, "Find"), find), next, previous, clear, saveAs),
    message.element);

  // The newest line number taken; a line at or below it is a repeat.
  let newest = 0;
  let loading = true;
  // The socket's lines while the kept ones load; only the newest scroll-back's worth matter.
  let parked = [];

  const batch = new FrameBatch(kScrollBack, (lines) => {
    for (const line of lines) ring.push(line.text, line.kind);
    view.changed();
  });

  function take(lines, missed) {
    const fresh = [];
    if (missed > 0) {
      fresh.push({ text: t(490, "%1 lines of output were let go before they could be shown.", missed), kind: Kind.Note });
    }
    for (const line of lines) {
      if (typeof line.line === "number" && line.line <= newest) continue;
      if (typeof line.line === "number") newest = line.line;
      fresh.push({ text: typeof line.text === "string" ? line.text : "", kind: kindOf(line.stream) });
    }
    if (fresh.length) batch.add(fresh);
  }

  // What the service's log kept before the page opened, page by page, then what the socket
  // brought meanwhile.
  async function loadKept() {
    loading = true;
    parked = [];
    let after = newest;
    for (let pages = 0; pages < 1000; pages++) {
      const reply = await ctx.api.get(`/api/log?after=${after}`);
      if (reply.status !== 200 || !reply.body || !Array.isArray(reply.body.lines)) break;
      take(reply.body.lines, after > 0 ? reply.body.missed : 0);
      if (!reply.body.more || reply.body.next <= after) break;
      after = reply.body.next;
    }
    loading = false;
    take(parked, 0);
    parked = [];
  }

  const off = [
    ctx.events.on("lines", (message) => {
      if (!message || !Array.isArray(message.lines)) return;
      if (!loading) {
        take(message.lines, message.missed || 0);
        return;
      }
      for (const line of message.lines) parked.push(line);
      if (parked.length > 2 * kScrollBack) parked = parked.slice(-kScrollBack);
    }),
    ctx.events.on("reset", () => {
      // The service started over and its log with it: its lines are numbered from 1 again.
      newest = 0;
      loadKept().catch(() => {});
    }),
  ];
  loadKept().catch((error) => {
    loading = false;
    message.show(String(error && error.message ? error.message : error));
  });

  const history = new CommandHistory();
  async function onSend() {
    const typed = command.value;
    if (!typed) return;
    message.clear();
    history.add(typed);
    command.value = "";
    try {
      // The answer shows in the output like everything else eserver writes.
      const reply = await ctx.api.post("/api/command", { command: typed });
      if (reply.status !== 200 && reply.status !== 401) message.show(refusal(reply));
    } catch (error) {
      message.show(String(error && error.message ? error.message : error));
    }
  }

  function onFind(backward) {
    const wanted = find.value;
    if (!wanted) return;
    const at = view.foundIndex();
    const from = at < 0 ? (backward ? ring.size - 1 : 0) : at + (backward ? -1 : 1);
    const index = ring.find(wanted, from, backward);
    if (index < 0) return;
    view.showFound(index, ring.text(index).toLowerCase().indexOf(wanted.toLowerCase()), wanted.length);
  }

  function onSaveAs() {
    const blob = new Blob([ring.allText()], { type: "text/plain;charset=utf-8" });
    const link = el("a", { href: URL.createObjectURL(blob), download: "eserver-console.txt" });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  command.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      onSend();
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      command.value = history.older(command.value);
    } else if (event.key === "ArrowDown") {
      event.preventDefault();
      command.value = history.newer(command.value);
    }
  });
  find.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      onFind(event.shiftKey);
    }
  });
  send.addEventListener("click", onSend);
  next.addEventListener("click", () => onFind(false));
  previous.addEventListener("click", () => onFind(true));
  clear.addEventListener("click", () => {
    batch.cancel();
    ring.clear();
    view.cleared();
  });
  saveAs.addEventListener("click", onSaveAs);
  // Ctrl+F finds in the output while the page is shown, as in the window.
  const findKey = () => {
    find.focus();
    find.select();
  };
  ctx.keys?.register?.("Ctrl+f", findKey);
  ctx.keys?.register?.("Ctrl+F", findKey);

  return {
    show() {
      view.schedule();
    },
    unmount() {
      for (const unsubscribe of off) unsubscribe();
      batch.cancel();
      view.destroy();
      root.replaceChildren();
    },
    ring,
    view,
  };
}
