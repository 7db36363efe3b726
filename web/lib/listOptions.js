// The list pages' rules beside their tables: the Clients page's count and range options as the
// query of GET /api/clients, and the note of an answer that may be incomplete.
import { text } from "./pageParts.js";

export const kMinCount = 10;
export const kMaxCount = 10000;

// The count as the window's field reads it: blanks around it allowed, an optional sign, then
// decimal digits and nothing else ("Please enter an integer." otherwise), and within the page's
// bounds (a negative count wraps round to a large one and so gets the range message). `read`
// false leaves it unread.
export function checkCount(read, typed) {
  if (!read) return { count: null, message: "" };
  const parts = /^[ \t]*([+-]?)(\d+)[ \t]*$/.exec(typed);
  const value = parts ? Number(parts[2]) * (parts[1] === "-" ? -1 : 1) : NaN;
  if (!parts || value < -(2 ** 31) || value > 2 ** 32 - 1) {
    return { count: null, message: "Please enter an integer." };
  }
  if (!(value >= kMinCount && value <= kMaxCount)) {
    return { count: null, message: `Please enter an integer between ${kMinCount} and ${kMaxCount}.` };
  }
  return { count: value, message: "" };
}

// "vc", the count if limited, the range if restricted: the service builds the same command.
export function clientsQuery({ limit, count, range, rangeText }) {
  const options = [];
  if (limit) options.push(`limit=${count}`);
  if (range) options.push(`range=${encodeURIComponent(rangeText)}`);
  return options.length ? `/api/clients?${options.join("&")}` : "/api/clients";
}

// The answer's wait ran out while eserver was still writing it.
export function answerNote(ctx, complete, kind) {
  if (complete !== false) return "";
  return kind === "stats"
    ? text(ctx, 398, "The server was still answering: the statistics may be incomplete.")
    : text(ctx, 396, "The server was still answering: the list may be incomplete.");
}
