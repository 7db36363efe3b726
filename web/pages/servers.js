// The Known servers page: eserver's server list ("vs", or "vs working") in a table that sorts by
// its headings, with the totals the service keeps across answers.
import { el, labelled, messageLine, refusal, text, useStyle } from "../lib/pageParts.js";
import { answerNote } from "../lib/listOptions.js";
import { kKnownServerColumns } from "../lib/sortRules.js";
import { VirtualTable } from "../lib/virtualTable.js";

export function mount(root, ctx) {
  useStyle();
  const t = (id, english, ...args) => text(ctx, id, english, ...args);
  root.classList.add("wp-page", "wp-list-page");

  const total = () => el("output", { class: "wp-total" });
  const totalUsers = total();
  const files = total();
  const workingServers = total();
  const head = el("div", { class: "wp-head" },
                  el("h2", {}, t(31, "Known servers")),
                  el("span", { class: "wp-option" }, ...totalField(t(318, "working servers"), workingServers)));
  const tableBox = el("div", { class: "wp-table-box" });
  const table = new VirtualTable(tableBox, {
    label: t(31, "Known servers"),
    columns: kKnownServerColumns.map((c) => ({ ...c, heading: t(c.headingId, c.heading) })),
  });
  const wait = el("p", { class: "wp-wait", role: "status", hidden: true }, t(313, "Please wait..."));
  const note = el("p", { class: "wp-note", role: "status", hidden: true });
  const message = messageLine();
  message.clear();
  const workingOnly = el("input", { type: "checkbox" });
  const refresh = el("button", { type: "button", class: "wp-primary" }, t(30, "Refresh"));
  const bar = el("div", { class: "wp-bar" },
                 el("span", { class: "wp-option" }, ...totalField(t(316, "total users"), totalUsers)),
                 el("span", { class: "wp-option" }, ...totalField(t(317, "files"), files)),
                 el("span", { class: "wp-option" }, ...labelled(t(32, "working only"), workingOnly)),
                 refresh);
  root.append(head, tableBox, wait, note, bar, message.element);

  let asking = 0;
  async function onRefresh() {
    message.clear();
    note.hidden = true;
    table.setRows([]);
    const ask = ++asking;
    wait.hidden = false;
    refresh.disabled = true;
    try {
      const reply = await ctx.api.get(workingOnly.checked ? "/api/servers?working=1" : "/api/servers");
      if (ask !== asking) return;
      if (reply.status === 200 && reply.body && Array.isArray(reply.body.rows)) {
        table.setRows(reply.body.rows);
        const totals = reply.body.totals || {};
        totalUsers.value = totals.users ?? "";
        files.value = totals.files ?? "";
        workingServers.value = totals.workingServers ?? "";
        const cut = answerNote(ctx, reply.body.complete, "list");
        note.textContent = cut;
        note.hidden = !cut;
      } else if (reply.status === 409) {
        // Without a server there is nothing to ask; the totals stay as they were.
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
  refresh.addEventListener("click", onRefresh);

  let firstShow = true;
  return {
    show() {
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

// A read-only total with its caption as its label.
let totalCount = 0;
function totalField(caption, output) {
  output.id = `wp-total-${++totalCount}`;
  const label = el("label", { for: output.id }, caption);
  return [label, output];
}
