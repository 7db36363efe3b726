// The columns of the Clients and Known servers tables with the rule each sorts by, as the window's
// lists have them: counts by value, addresses octet by octet, words without regard to case.
import { addressKey, numberKey, textKey, trimmedNumberKey } from "./cellKeys.js";

export const Rule = Object.freeze({
  Number: "number",
  TrimmedNumber: "trimmedNumber",
  Text: "text",
  Address: "address",
});

const kKeyOf = {
  [Rule.Number]: numberKey,
  [Rule.TrimmedNumber]: trimmedNumberKey,
  [Rule.Text]: textKey,
  [Rule.Address]: addressKey,
};

// key: the field of the API's row; headingId: the heading's text id (0: the heading is the same
// in every language); width: the window's column width, which the page scales.
export const kClientColumns = Object.freeze([
  { key: "num", heading: "Num", headingId: 370, align: "right", width: 40, rule: Rule.TrimmedNumber },
  { key: "id", heading: "ID", headingId: 0, align: "right", width: 80, rule: Rule.Address },
  { key: "name", heading: "Name", headingId: 0, align: "left", width: 150, rule: Rule.Text },
  { key: "version", heading: "Version", headingId: 0, align: "left", width: 50, rule: Rule.Number },
  { key: "low", heading: "Low", headingId: 0, align: "left", width: 40, rule: Rule.Text },
  { key: "share", heading: "Share", headingId: 373, align: "right", width: 50, rule: Rule.Number },
  { key: "searches", heading: "Searches", headingId: 374, align: "right", width: 60, rule: Rule.Number },
  { key: "flags", heading: "Flags", headingId: 0, align: "left", width: 50, rule: Rule.Text },
]);

export const kKnownServerColumns = Object.freeze([
  { key: "num", heading: "Num", headingId: 370, align: "center", width: 40, rule: Rule.TrimmedNumber },
  { key: "name", heading: "Name", headingId: 0, align: "left", width: 140, rule: Rule.Text },
  { key: "ip", heading: "IP", headingId: 0, align: "left", width: 100, rule: Rule.Address },
  { key: "port", heading: "Port", headingId: 5, align: "right", width: 50, rule: Rule.Number },
  { key: "users", heading: "Users", headingId: 371, align: "right", width: 90, rule: Rule.Number },
  { key: "files", heading: "Files", headingId: 372, align: "right", width: 60, rule: Rule.Number },
]);

// The row indices in the order of one column under its rule, ascending or descending. Rows that
// compare equal keep the order they have, so sorting by one column after another keeps the
// earlier order within ties. Each cell is read once; a missing cell counts as an empty text.
export function rowOrder(rows, key, rule, descending = false) {
  const keyOf = kKeyOf[rule] ?? textKey;
  const n = rows.length;
  const keys = rule === Rule.Text ? new Array(n) : new Float64Array(n);
  for (let i = 0; i < n; i++) {
    const cell = rows[i][key];
    keys[i] = keyOf(typeof cell === "string" ? cell : cell == null ? "" : String(cell));
  }
  const sign = descending ? -1 : 1;
  if (rule !== Rule.Text && n <= kMostPackedRows) {
    const packed = packedOrder(keys, sign);
    if (packed) return packed;
  }
  // Array's sort is stable and, with a comparator, much quicker than a typed array's.
  const order = new Array(n);
  for (let i = 0; i < n; i++) order[i] = i;
  order.sort((a, b) => {
    const ka = keys[a];
    const kb = keys[b];
    if (ka < kb) return -sign;
    if (ka > kb) return sign;
    return a - b;
  });
  return order;
}

// Keys that are whole numbers spanning less than 2^32 (every address, and the counts eserver
// writes), less their smallest, and the row index fit one exact double together: sorted as plain numbers, without a comparator called
// a few million times, they give the stable order at once.
const kIndexBits = 2 ** 21;
const kMostPackedRows = kIndexBits;

function packedOrder(keys, sign) {
  const n = keys.length;
  let low = Infinity;
  let high = -Infinity;
  for (let i = 0; i < n; i++) {
    const key = sign * keys[i];
    if (!Number.isInteger(key)) return null;
    if (key < low) low = key;
    if (key > high) high = key;
  }
  if (!(high - low < 2 ** 32)) return n === 0 ? new Uint32Array(0) : null;
  const packed = new Float64Array(n);
  for (let i = 0; i < n; i++) packed[i] = (sign * keys[i] - low) * kIndexBits + i;
  packed.sort();
  const order = new Uint32Array(n);
  for (let i = 0; i < n; i++) order[i] = packed[i] % kIndexBits;
  return order;
}
