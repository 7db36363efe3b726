// The About page: the program's version and the links of the window's About page.
import { element } from "../settings-form.js";
import { aboutLinks } from "../texts.js";

export function mount(root, ctx) {
  const { t } = ctx;
  const version = element("p", { id: "about-version" });
  const list = element("dl", { className: "status about-links" });
  for (const link of aboutLinks()) {
    const anchor = element("a", { href: link.url, textContent: link.caption, rel: "noopener noreferrer", target: "_blank" });
    list.append(element("dt", { textContent: t(link.text) }), element("dd", {}, anchor));
  }
  root.append(
    element("h1", { textContent: t(40) }),
    version,
    element("p", { textContent: t(41) }),
    list,
    element("p", { className: "hint", textContent: t(323) }),
  );
  ctx.api.get("/api/state").then((answer) => {
    if (answer.status === 200) version.textContent = `Tolvar-Control ${t(482, answer.body.version ?? "")}`;
  });
  return {
    unmount() {
      root.replaceChildren();
    },
  };
}
