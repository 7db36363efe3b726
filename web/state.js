// The server's state in words, as the window's title and Server page put it, in the panel's
// language: the phase and times come from the service, the words from the language's table.
function clock(epochSeconds) {
  const at = new Date(epochSeconds * 1000);
  return `${String(at.getHours()).padStart(2, "0")}:${String(at.getMinutes()).padStart(2, "0")}`;
}

// How the last run ended ("exit code 3", "signal 9"), with the table's words for the kinds.
export function describeEnd(state, t) {
  const detail = state.ended ?? /\((.*)\)/.exec(state.state ?? "")?.[1] ?? "";
  return detail.replace(/^exit code/, t(358)).replace(/^signal/, t(359));
}

export function describeState(state, t) {
  if (!state) return "";
  switch (state.phase) {
    case "running":
      return state.since ? t(355, clock(state.since)) : t(355, "");
    case "stopped":
      return t(356);
    case "ended": {
      const end = describeEnd(state, t);
      return end ? `${t(357)} (${end})` : t(357);
    }
    default:
      return t(36);
  }
}

export function sinceText(state, language) {
  return state?.since ? new Date(state.since * 1000).toLocaleString(language === "de" ? "de-DE" : "en-GB") : "";
}
