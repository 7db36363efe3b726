// The captions and messages of the window, in the service's language: the service reads its
// language library once and gives the whole table, so the panel says what the window says.
let table = {};
let language = "en";
let links = [];

export async function loadTexts() {
  try {
    const response = await fetch("/api/texts", { cache: "no-cache", credentials: "same-origin" });
    if (response.ok) {
      const body = await response.json();
      table = body.texts ?? {};
      language = body.lang === "de" ? "de" : "en";
      links = Array.isArray(body.links) ? body.links : [];
    }
  } catch (error) {
    console.warn("texts unavailable", error);
  }
  document.documentElement.lang = language;
  return language;
}

// Text `id` with "%1", "%2", ... replaced by the arguments; "#id" when the table lacks it, so
// a missing text is seen, never an empty label.
export function t(id, ...args) {
  const text = table[String(id)];
  if (text === undefined) return `#${id}`;
  return text.replace(/%(\d)/g, (all, n) => (args[n - 1] !== undefined ? String(args[n - 1]) : all));
}

export function lang() {
  return language;
}

// The About page's links: {text, caption, url}, text being the id of the line naming it.
export function aboutLinks() {
  return links;
}
