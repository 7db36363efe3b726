// The login: the service's password (its first one is in "tolvard-password" in the server's
// folder). A wrong password says so; after too many failures the service says how long to wait.
export function mount(root, ctx) {
  const { t } = ctx;
  root.innerHTML = "";
  const heading = document.createElement("h1");
  heading.textContent = t(477);
  const form = document.createElement("form");
  form.className = "login-form";
  form.noValidate = true;
  const label = document.createElement("label");
  label.htmlFor = "login-password";
  label.textContent = t(466);
  const input = document.createElement("input");
  input.type = "password";
  input.id = "login-password";
  input.name = "password";
  input.autocomplete = "current-password";
  input.required = true;
  const button = document.createElement("button");
  button.type = "submit";
  button.id = "login-submit";
  button.textContent = t(465);
  const message = document.createElement("p");
  message.id = "login-message";
  message.className = "message";
  message.setAttribute("role", "alert");
  input.setAttribute("aria-describedby", "login-message");
  const hint = document.createElement("p");
  hint.className = "hint";
  hint.textContent = t(481);
  // The service has one password and no user names; the hidden name lets a password manager
  // keep the password under a name of its own.
  const user = document.createElement("input");
  user.type = "text";
  user.name = "username";
  user.autocomplete = "username";
  user.value = "tolvard";
  user.hidden = true;
  form.append(user, label, input, button);
  root.append(heading, form, message, hint);
  if (ctx.notice) message.textContent = ctx.notice;

  let busy = false;
  let retryTimer = null;
  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    if (busy) return;
    busy = true;
    button.disabled = true;
    message.classList.remove("error");
    const answer = await ctx.api.post("/api/login", { password: input.value });
    busy = false;
    button.disabled = false;
    if (answer.status === 200 && answer.body?.csrf) {
      input.value = "";
      ctx.loggedIn(answer.body.csrf);
      return;
    }
    message.classList.add("error");
    if (answer.status === 401) {
      message.textContent = t(468);
    } else if (answer.status === 429) {
      const wait = Number(answer.headers.get("Retry-After")) || 60;
      message.textContent = t(469, wait);
      // The button waits as long as the service asks: a try before would fail anyway.
      button.disabled = true;
      clearTimeout(retryTimer);
      retryTimer = setTimeout(() => {
        button.disabled = false;
      }, wait * 1000);
    } else if (answer.status === 0) {
      message.textContent = t(476);
    } else {
      message.textContent = answer.body?.message ?? `HTTP ${answer.status}`;
    }
    input.select();
    input.focus();
  });
  input.focus();
  return {
    unmount() {
      clearTimeout(retryTimer);
      root.replaceChildren();
    },
  };
}
