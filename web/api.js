// The service's API from the browser: JSON in and out, the session's CSRF token on every
// change, and a 401 handed to the shell, which brings the login back.
const kCsrfKey = "tolvard.csrf";
let csrf = sessionStorage.getItem(kCsrfKey) ?? "";
let sessionEnded = () => {};

export function setCsrf(token) {
  csrf = token ?? "";
  if (csrf) sessionStorage.setItem(kCsrfKey, csrf);
  else sessionStorage.removeItem(kCsrfKey);
}

export function hasSession() {
  return csrf !== "";
}

export function onSessionEnd(fn) {
  sessionEnded = fn;
}

async function request(method, path, body, headers = {}) {
  const init = { method, headers: { ...headers }, credentials: "same-origin", cache: "no-store" };
  if (body !== undefined) {
    init.headers["Content-Type"] = "application/json";
    init.body = JSON.stringify(body);
  }
  if (method !== "GET" && csrf) init.headers["X-CSRF-Token"] = csrf;
  let response;
  try {
    response = await fetch(path, init);
  } catch (error) {
    // Status 0: the service could not be reached at all.
    return { status: 0, body: { error: "unreachable", message: String(error) }, headers: new Headers() };
  }
  const text = await response.text();
  let parsed = null;
  if (text) {
    try {
      parsed = JSON.parse(text);
    } catch {
      parsed = { text };
    }
  }
  if (response.status === 401 && path !== "/api/login") {
    setCsrf("");
    sessionEnded();
  }
  return { status: response.status, body: parsed, headers: response.headers };
}

export const api = {
  get: (path) => request("GET", path),
  post: (path, body) => request("POST", path, body ?? {}),
  put: (path, body, headers) => request("PUT", path, body, headers),
};
