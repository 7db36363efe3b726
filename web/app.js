// The panel's shell: the navigation between the pages (#server, #advanced, ...), one events
// socket for all of them, the page shortcuts, and the login whenever there is no session.
import { api, hasSession, onSessionEnd, setCsrf } from "./api.js";
import { createEvents } from "./events.js";
import { lang, loadTexts, t } from "./texts.js";
import { describeState } from "./state.js";
import * as login from "./pages/login.js";

// In the window's order, so Alt+1 ... Alt+7 name the same pages.
const kPages = [
  { hash: "server", caption: 48, module: "./pages/server.js" },
  { hash: "advanced", caption: 49, module: "./pages/advanced.js" },
  { hash: "clients", caption: 50, module: "./pages/clients.js" },
  { hash: "servers", caption: 51, module: "./pages/servers.js" },
  { hash: "statistics", caption: 52, module: "./pages/statistics.js" },
  { hash: "about", caption: 53, module: "./pages/about.js" },
  { hash: "console", caption: 100, module: "./pages/console.js" },
];

const main = document.getElementById("main");
const nav = document.getElementById("nav");
const navList = document.getElementById("nav-list");
const logoutButton = document.getElementById("logout");
const serverState = document.getElementById("server-state");
const linkState = document.getElementById("link-state");

const events = createEvents((up) => {
  linkState.textContent = up ? "" : t(476);
  // A socket refused by a service that came back without this session: any request tells
  // (a 401 brings the login), while one to a service still away just fails.
  if (!up) api.get("/api/state");
});
let current = null;     // the page shown
let showing = 0;        // the latest page switch asked for; an older one that finishes late yields
let loginShown = false;
let loginView = null;

function keyName(event) {
  let name = "";
  if (event.ctrlKey) name += "Ctrl+";
  if (event.altKey) name += "Alt+";
  if (event.shiftKey) name += "Shift+";
  // With Alt a layout may give another character for a digit: its key's place counts.
  if (event.altKey && /^Digit\d$/.test(event.code)) return name + event.code.slice(5);
  return name + event.key;
}

function contextFor(page) {
  page.keys = new Map();
  return {
    api,
    events,
    t,
    lang: lang(),
    keys: {
      register(key, fn) {
        page.keys.set(key, fn);
        return () => page.keys.delete(key);
      },
    },
  };
}

function buildNav() {
  navList.replaceChildren();
  kPages.forEach((page, index) => {
    const item = document.createElement("li");
    const link = document.createElement("a");
    link.href = `#${page.hash}`;
    link.textContent = t(page.caption);
    link.title = `${t(page.caption)} (Alt+${index + 1})`;
    link.id = `nav-${page.hash}`;
    page.link = link;
    item.append(link);
    navList.append(item);
  });
}

async function show(hash) {
  const page = kPages.find((p) => p.hash === hash) ?? kPages[0];
  const asked = ++showing;
  if (current && current !== page) {
    current.instance?.hide?.();
    current.section.hidden = true;
  }
  current = page;
  for (const p of kPages) {
    if (p.link) {
      if (p === page) p.link.setAttribute("aria-current", "page");
      else p.link.removeAttribute("aria-current");
    }
  }
  document.title = `${t(page.caption)} – Tolvar-Control`;
  if (!page.section) {
    page.section = document.createElement("section");
    page.section.id = `page-${page.hash}`;
    page.section.className = "page";
    page.section.setAttribute("aria-label", t(page.caption));
    main.append(page.section);
    page.loading = import(page.module)
      .then((module) => module.mount(page.section, contextFor(page)) ?? {})
      .catch((error) => {
        console.error(error);
        const note = document.createElement("p");
        note.className = "error";
        note.textContent = `${t(page.caption)}: ${error.message ?? error}`;
        page.section.replaceChildren(note);
        return {};
      });
  }
  page.instance = await page.loading;
  if (asked !== showing || current !== page) return;
  page.section.hidden = false;
  page.instance.show?.();
}

function teardown() {
  for (const page of kPages) {
    try {
      page.instance?.unmount?.();
    } catch (error) {
      console.error(error);
    }
    page.section?.remove();
    page.section = null;
    page.instance = null;
    page.loading = null;
  }
  current = null;
  events.stop();
  linkState.textContent = "";
  serverState.textContent = "";
}

function requireLogin(reason) {
  if (loginShown) return;
  loginShown = true;
  teardown();
  nav.hidden = true;
  logoutButton.hidden = true;
  main.replaceChildren();
  const root = document.createElement("section");
  root.className = "page login";
  main.append(root);
  loginView = login.mount(root, {
    api,
    t,
    lang: lang(),
    notice: reason,
    loggedIn(csrf) {
      setCsrf(csrf);
      enter();
    },
  });
}

function enter() {
  loginView?.unmount?.();
  loginView = null;
  loginShown = false;
  main.replaceChildren();
  nav.hidden = false;
  logoutButton.hidden = false;
  events.start();
  api.get("/api/state").then((answer) => {
    if (answer.status === 200) serverState.textContent = describeState(answer.body, t);
  });
  show(location.hash.slice(1));
}

async function logout() {
  await api.post("/api/logout");
  setCsrf("");
  requireLogin();
}

document.addEventListener("keydown", (event) => {
  if (loginShown || !current) return;
  const name = keyName(event);
  const index = kPages.findIndex((_, i) => name === `Alt+${i + 1}`);
  if (index >= 0) {
    event.preventDefault();
    location.hash = `#${kPages[index].hash}`;
    return;
  }
  const step = name === "Ctrl+PageDown" ? 1 : name === "Ctrl+PageUp" ? -1 : 0;
  if (step !== 0) {
    event.preventDefault();
    const at = kPages.indexOf(current);
    location.hash = `#${kPages[(at + step + kPages.length) % kPages.length].hash}`;
    return;
  }
  const fn = current.keys?.get(name);
  if (fn) {
    event.preventDefault();
    fn(event);
  }
});

window.addEventListener("hashchange", () => {
  if (!loginShown) show(location.hash.slice(1));
});

async function start() {
  await loadTexts();
  nav.setAttribute("aria-label", t(478));
  logoutButton.textContent = t(467);
  logoutButton.addEventListener("click", logout);
  buildNav();
  events.on("state", (state) => {
    serverState.textContent = describeState(state, t);
  });
  onSessionEnd(() => requireLogin(t(470)));
  if (!hasSession()) {
    requireLogin();
    return;
  }
  const answer = await api.get("/api/state");
  if (answer.status === 200) enter();
  else if (answer.status !== 401) requireLogin(answer.body?.message);
}

start();
