// A page of settings as the service keeps them (GET/PUT /api/settings): its fields, filled from
// the service's answer; a save sends only what changed, with the ETag it read, and shows what
// the service says: its repairs, its refusal at the field that caused it (the file untouched),
// or that another operator changed the file first, with the offer to load the new values. The
// rules themselves stay in the service.
let unique = 0;

function element(tag, properties = {}, ...children) {
  const node = Object.assign(document.createElement(tag), properties);
  node.append(...children);
  return node;
}

export { element };

// `fields`: {name, caption, kind: "text"|"number"|"flag"|"lines"|"choice", choices, prefix,
// suffix}; `groups`: {id, caption, fields: [names], update: "lowId"|...} drawn as fieldsets.
export function createSettingsForm(ctx, { id, layout }) {
  const { t } = ctx;
  const controls = new Map();  // name -> {field, input(s), message}
  let loaded = null;           // the settings as read
  let tag = "";
  let running = false;

  const form = element("form", { className: "settings", id: `${id}-form`, noValidate: true });
  const stale = element("div", { className: "stale", id: `${id}-stale`, hidden: true });
  stale.setAttribute("role", "alert");
  const reload = element("button", { type: "button", className: "secondary", id: `${id}-reload`, textContent: t(472) });
  stale.append(element("p", { textContent: t(471) }), reload);
  const status = element("p", { className: "message", id: `${id}-message` });
  status.setAttribute("role", "status");
  status.setAttribute("aria-live", "polite");
  const updateButtons = [];

  function say(text, kind) {
    status.textContent = text;
    status.classList.toggle("error", kind === "error");
    status.classList.toggle("ok", kind === "ok");
  }

  function fieldRow(field, parent) {
    const inputId = `${id}-${field.name.replace(/[^A-Za-z0-9_-]/g, "-")}`;
    const message = element("p", { className: "field-message", id: `${inputId}-message` });
    const entry = { field, message, inputs: [] };
    if (field.kind === "flag") {
      const input = element("input", { type: "checkbox", id: inputId, name: field.name });
      const label = element("label", { htmlFor: inputId, textContent: t(field.caption) });
      parent.append(element("div", { className: "wide" }, input, " ", label));
      entry.inputs.push(input);
    } else if (field.kind === "choice") {
      const group = element("fieldset", { className: "wide choice" });
      group.append(element("legend", { textContent: t(field.caption) }));
      for (const choice of field.choices) {
        const input = element("input", { type: "radio", id: `${inputId}-${choice}`, name: field.name, value: String(choice) });
        group.append(input, element("label", { htmlFor: input.id, textContent: ` ${choice} ` }));
        entry.inputs.push(input);
      }
      parent.append(group);
    } else {
      const label = element("label", { htmlFor: inputId, textContent: t(field.caption) });
      const input =
        field.kind === "lines"
          ? element("textarea", { id: inputId, name: field.name, rows: 6 })
          : element("input", { type: "text", id: inputId, name: field.name, spellcheck: false });
      if (field.kind === "number") {
        input.inputMode = "numeric";
        input.size = 8;
      }
      if (field.offers) {
        // Names to pick from, with the text still free, as the service decides what it takes.
        entry.offers = element("datalist", { id: `${inputId}-offers` });
        input.setAttribute("list", entry.offers.id);
        parent.append(entry.offers);
      }
      input.setAttribute("aria-describedby", message.id);
      if (field.kind === "lines") {
        label.className = "wide";
        input.className = "wide";
        parent.append(label, input);
      } else {
        const holder = element("div", { className: "inline" });
        if (field.prefix) holder.append(field.prefix);
        holder.append(input);
        if (field.suffix) holder.append(field.suffix);
        if (field.after) holder.append(field.after);
        parent.append(label, holder);
      }
      entry.inputs.push(input);
    }
    parent.append(message);
    controls.set(field.name, entry);
  }

  for (const part of layout) {
    if (part.fields) {
      const box = element("fieldset", { className: "group" });
      if (part.caption) box.append(element("legend", { textContent: t(part.caption) }));
      const grid = element("div", { className: "fields" });
      for (const field of part.fields) fieldRow(field, grid);
      box.append(grid);
      if (part.update) {
        const button = element("button", { type: "button", id: `${id}-update-${part.update}`, textContent: t(300) });
        button.setAttribute("aria-label", `${t(300)}: ${part.fields.map((f) => t(f.caption)).join(", ")}`);
        button.addEventListener("click", () => update(part.update));
        updateButtons.push(button);
        box.append(element("div", { className: "actions" }, button));
      }
      form.append(box);
    }
  }
  const save = element("button", { type: "submit", id: `${id}-save`, textContent: t(473) });
  form.append(element("div", { className: "actions" }, save));
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    saveChanges();
  });

  function valueOf(entry) {
    const { field, inputs } = entry;
    if (field.kind === "flag") return inputs[0].checked;
    if (field.kind === "choice") {
      const picked = inputs.find((input) => input.checked);
      return picked ? Number(picked.value) : loaded?.[field.name];
    }
    return inputs[0].value;
  }

  function loadedText(entry) {
    const value = loaded?.[entry.field.name];
    if (entry.field.kind === "flag" || entry.field.kind === "choice") return value;
    return value === undefined || value === null ? "" : String(value);
  }

  function changes() {
    const changed = {};
    for (const entry of controls.values()) {
      const value = valueOf(entry);
      if (value !== loadedText(entry)) changed[entry.field.name] = value;
    }
    return changed;
  }

  function clearRefusals() {
    for (const entry of controls.values()) {
      entry.message.textContent = "";
      for (const input of entry.inputs) input.removeAttribute("aria-invalid");
    }
  }

  function fill(settings) {
    loaded = settings;
    for (const entry of controls.values()) {
      const value = settings[entry.field.name];
      if (entry.field.kind === "flag") entry.inputs[0].checked = value === true;
      else if (entry.field.kind === "choice") for (const input of entry.inputs) input.checked = Number(input.value) === value;
      else entry.inputs[0].value = value === undefined || value === null ? "" : String(value);
    }
  }

  function took(answer) {
    tag = answer.headers.get("ETag") ?? "";
    fill(answer.body.settings ?? {});
    stale.hidden = true;
    clearRefusals();
  }

  async function load() {
    const answer = await ctx.api.get("/api/settings");
    if (answer.status !== 200) {
      say(answer.body?.message ?? `HTTP ${answer.status}`, "error");
      return false;
    }
    took(answer);
    const messages = answer.body.messages ?? [];
    say(messages.join(" "), messages.length ? "error" : "");
    return true;
  }

  async function saveChanges() {
    const changed = changes();
    if (Object.keys(changed).length === 0) return true;
    clearRefusals();
    save.disabled = true;
    const answer = await ctx.api.put("/api/settings", changed, { "If-Match": tag });
    save.disabled = false;
    if (answer.status === 200) {
      took(answer);
      const messages = answer.body.messages ?? [];
      say(messages.length ? messages.join(" ") : t(474), "ok");
      return true;
    }
    if (answer.status === 409) {
      say("", "");
      stale.hidden = false;
      reload.focus();
      return false;
    }
    if (answer.status === 422 && Array.isArray(answer.body?.fields)) {
      let first = null;
      for (const refusal of answer.body.fields) {
        const entry = controls.get(refusal.field);
        if (!entry) continue;
        entry.message.textContent = refusal.message;
        for (const input of entry.inputs) input.setAttribute("aria-invalid", "true");
        first ??= entry.inputs[0];
      }
      say(answer.body.message, "error");
      first?.focus();
      first?.select?.();
      return false;
    }
    say(answer.body?.message ?? `HTTP ${answer.status}`, "error");
    return false;
  }

  async function update(group) {
    // The Update sends what the file holds, so what the page shows is saved first.
    if (!(await saveChanges())) return;
    const answer = await ctx.api.post("/api/settings/apply", { group });
    if (answer.status === 200) say(answer.body.confirmation ?? t(474), "ok");
    else say(answer.body?.message ?? `HTTP ${answer.status}`, "error");
  }

  reload.addEventListener("click", async () => {
    if (await load()) controls.values().next().value?.inputs[0]?.focus();
  });

  function setRunning(on) {
    running = on;
    for (const button of updateButtons) button.disabled = !running;
  }
  setRunning(false);

  // Fills the offers of field `name` (a datalist beside its text).
  function offer(name, values) {
    const entry = controls.get(name);
    entry?.offers?.replaceChildren(...values.map((value) => element("option", { value })));
  }

  return {
    form,
    offer,
    stale,
    status,
    load,
    save: saveChanges,
    setRunning,
    dirty: () => loaded !== null && Object.keys(changes()).length > 0,
    say,
    unique: () => ++unique,
  };
}
