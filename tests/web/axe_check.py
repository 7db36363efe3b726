"""axe-core (web/vendor, served by tolvard itself) run in the page the browser shows, for the
rules of WCAG 2 levels A and AA."""

TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa"]

SCRIPT = """
const done = arguments[arguments.length - 1];
const tags = arguments[0];
function run() {
  axe.run(document, {runOnly: {type: "tag", values: tags}, resultTypes: ["violations"]})
    .then((result) => done(result.violations.map((v) => ({
      id: v.id, impact: v.impact, help: v.help,
      nodes: v.nodes.map((n) => n.target.join(" ") + ": " + n.failureSummary)}))))
    .catch((error) => done([{id: "axe-error", help: String(error), nodes: []}]));
}
if (window.axe) run();
else {
  const script = document.createElement("script");
  script.src = "/vendor/axe.min.js";
  script.onload = run;
  script.onerror = () => done([{id: "axe-missing", help: "/vendor/axe.min.js did not load", nodes: []}]);
  document.head.append(script);
}
"""


def violations(driver):
    return driver.execute_async_script(SCRIPT, TAGS)


def describe(found):
    lines = []
    for violation in found:
        lines.append(f"{violation['id']} ({violation['impact']}): {violation['help']}")
        lines.extend("    " + node for node in violation["nodes"][:5])
    return "\n".join(lines)
