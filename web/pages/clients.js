// The Clients page: eserver's connected clients ("vc") in a table that sorts by its headings,
// Refresh with the page's count and range options, and a message to every client.
import { el, labelled, messageLine, refusal, text, useStyle } from "../lib/pageParts.js";
import { kClientColumns } from "../lib/sortRules.js";
import { VirtualTable } from "../lib/virtualTable.js";
import { answerNote, checkCount, clientsQuery } from "../lib/listOptions.js";

export function mount(root, ctx) {
  useStyle();
  const t = (id, english, ...args) => text(ctx, id, english, ...args);
  root.classList.add("wp-page", "wp-list-page");

  const title = el("h2", {}, t(28, "Connected clients"));
  const tableBox = el("div", { class: "wp-table-box" });
  const table = new VirtualTable(tableBox, {
    label: t(50, "Clients"),
    columns: kClientColumns.map((c) => ({ ...c, heading: t(c.headingId, c.heading) })),
  });
  const wait = el("p", { class: "wp-wait", role: "status", hidden: true }, t(313, "Please wait..."));
  const note = el("p", { class: "wp-note", role: "status", hidden: true });
  const message = messageLine();
  message.clear();

  const limit = el("input", { type: "checkbox" });
  const count = el("input", { type: "text", inputmode: "numeric", size: "6", value: "100",
                              "aria-label": t(337, "Client count") });
  const range = el("input", { type: "checkbox" });
  const rangeText = el("input", { type: "text", size: "16", maxlength: "20", value: "80.145.0.0/16",
                                  "aria-label": t(338, "Address range") });
  const messageButton = el("button", { type: "button" }, t(29, "Message"));
  const refresh = el("button", { type: "button", class: "wp-primary" }, t(30, "Refresh"));
  const bar = el("div", { class: "wp-bar" },
                 messageButton,
                 el("span", { class: "wp-option" }, ...labelled(t(311, "Limit"), limit), count),
                 el("span", { class: "wp-option" }, ...labelled(t(312, "IP range"), range), rangeText),
                 refresh);

  const dialog = messageDialog(t, (words) => {
    // eserver answers a message with nothing to show; the dialog closes whether or not a
    // server ran to take it, as the window's does.
    ctx.api.post("/api/command", { command: `m ${words}` }).catch(() => {});
  });

  // The message goes below the buttons, so that its coming and going never moves them.
  root.append(title, tableBox, wait, note, bar, message.element, dialog.element);

  let asking = 0;
  async function onRefresh() {
    message.clear();
    note.hidden = true;
    table.setRows([]);
    // The count is read whether or not Limit is ticked, as the window's page reads all its fields.
    const checked = checkCount(true, count.value);
    if (checked.message) {
      message.show(checked.message);
      count.focus();
      return;
    }
    const ask = ++asking;
    wait.hidden = false;
    refresh.disabled = true;
    try {
      const reply = await ctx.api.get(
        clientsQuery({ limit: limit.checked, count: checked.count, range: range.checked,
                       rangeText: rangeText.value }));
      if (ask !== asking) return;
      if (reply.status === 200 && reply.body && Array.isArray(reply.body.rows)) {
        table.setRows(reply.body.rows);
        const cut = answerNote(ctx, reply.body.complete, "list");
        note.textContent = cut;
        note.hidden = !cut;
      } else if (reply.status !== 401) {
        message.show(refusal(reply));
      }
    } catch (error) {
      if (ask === asking) message.show(String(error && error.message ? error.message : error));
    } finally {
      if (ask === asking) {
        wait.hidden = true;
        refresh.disabled = false;
      }
    }
  }

  // A count the operator must correct is told as the field is left, as in the window.
  count.addEventListener("change", () => {
    const checked = checkCount(true, count.value);
    if (checked.message) message.show(checked.message);
    else message.clear();
  });
  refresh.addEventListener("click", onRefresh);
  messageButton.addEventListener("click", () => dialog.open());
  for (const field of [count, rangeText]) {
    field.addEventListener("keydown", (event) => {
      if (event.key === "Enter") {
        event.preventDefault();
        onRefresh();
      }
    });
  }

  let firstShow = true;
  return {
    show() {
      // The first look at the page asks for the list when eserver runs.
      if (!firstShow) return;
      firstShow = false;
      ctx.api.get("/api/state").then((reply) => {
        if (reply.status === 200 && reply.body && reply.body.running) onRefresh();
      }).catch(() => {});
    },
    hide() {},
    unmount() {
      asking++;
      table.destroy();
      root.replaceChildren();
    },
    table,
    refresh: onRefresh,
  };
}

// The window's Send message dialog as a modal <dialog>: Enter is OK, Escape is Cancel.
function messageDialog(t, send) {
  const field = el("input", { type: "text", size: "40" });
  const ok = el("button", { type: "submit", class: "wp-primary" }, t(56, "OK"));
  const cancel = el("button", { type: "button" }, t(57, "Cancel"));
  const form = el("form", { method: "dialog" },
                  el("p", {}, ...labelled(t(45, "Send the following message to all clients:"), field)),
                  el("div", { class: "wp-bar" }, cancel, ok));
  const dialog = el("dialog", { class: "wp-dialog", "aria-label": t(46, "Send message") }, form);
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    send(field.value);
    dialog.close();
  });
  cancel.addEventListener("click", () => dialog.close());
  return {
    element: dialog,
    open() {
      field.value = "";
      dialog.showModal();
      field.focus();
    },
  };
}
