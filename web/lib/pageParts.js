// Small helpers the pages share: elements, texts by id with the English one as fallback, the
// pages' style sheet, and the notes a page shows in place of the window's message boxes.

// The caption with that text id in the service's language; the English text when the texts
// have no entry (an id of 0 is a heading that every language writes alike).
export function text(ctx, id, english, ...args) {
  let found = id && ctx && typeof ctx.t === "function" ? ctx.t(id, ...args) : "";
  if (!found || found === String(id) || found === `#${id}`) {
    found = english;
    args.forEach((arg, i) => {
      found = found.replaceAll(`%${i + 1}`, String(arg));
    });
  }
  return found;
}

export function el(tag, attributes = {}, ...children) {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value === false || value == null) continue;
    element.setAttribute(name, value === true ? "" : value);
  }
  element.append(...children);
  return element;
}

// Each page module asks for the one sheet of these pages; it is added to the document once.
export function useStyle() {
  const href = new URL("../pages/pages.css", import.meta.url).href;
  if (![...document.querySelectorAll("link[rel=stylesheet]")].some((l) => l.href === href)) {
    document.head.append(el("link", { rel: "stylesheet", href }));
  }
}

// A labelled field: the label names the control for assistive technology too.
let fieldCount = 0;
export function labelled(labelText, control) {
  if (!control.id) control.id = `f${++fieldCount}`;
  return [el("label", { for: control.id }, labelText), control];
}

// A line for a message that the window would show in a box: announced, and kept until the
// next action replaces it.
export function messageLine() {
  const line = el("p", { class: "wp-message", role: "alert" });
  return {
    element: line,
    show(message) {
      line.textContent = message ?? "";
      line.hidden = !message;
    },
    clear() {
      line.textContent = "";
      line.hidden = true;
    },
  };
}

// The refusal's own message, else the status.
export function refusal(reply) {
  const body = reply && reply.body;
  if (body && typeof body.message === "string" && body.message) return body.message;
  return reply ? `HTTP ${reply.status}` : "";
}
