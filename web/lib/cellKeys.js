// The API gives every table cell as the text the page shows, so the sort keys are read from the
// texts here, the way the window's lists read them: a number is the leading integer of its text,
// an address is read as the C library reads a dotted IPv4 address.

// The leading integer after blanks and a sign; no digits read as 0. Values beyond 2^53 lose
// their last digits, which no count of eserver's reaches.
export function numberKey(text) {
  let at = 0;
  const n = text.length;
  while (at < n && isCSpace(text.charCodeAt(at))) at++;
  let negative = false;
  const sign = text.charCodeAt(at);
  if (sign === 43 /* + */ || sign === 45 /* - */) {
    negative = sign === 45;
    at++;
  }
  let value = 0;
  for (; at < n; at++) {
    const c = text.charCodeAt(at);
    if (c < 48 || c > 57) break;
    value = value * 10 + (c - 48);
  }
  return negative ? -value : value;
}

// "[ 12]" reads as 12: the first and the last character go whatever they are.
export function trimmedNumberKey(text) {
  return numberKey(text.length > 2 ? text.slice(1, -1) : "");
}

const kNoAddress = 0xffffffff;
const kLastPartMax = [0xffffffff, 0xffffff, 0xffff, 0xff];

// The address as an unsigned 32-bit number, the first octet most significant, so that comparing
// keys compares octet by octet (9.0.0.1 before 10.0.0.0). Parts may be octal ("010") or hex
// ("0x1f") and fewer than four ("10.1" is 10.0.0.1). A text that is no address sorts last.
export function addressKey(text) {
  const quick = plainAddressKey(text);
  return quick >= 0 ? quick : fullAddressKey(text);
}

// Four decimal octets without leading zeros, the form eserver writes: read in one pass. Anything
// else (-1) takes the full reading.
function plainAddressKey(text) {
  const n = text.length;
  let key = 0;
  let part = 0;
  let digits = 0;
  let dots = 0;
  for (let at = 0; at < n; at++) {
    const c = text.charCodeAt(at);
    if (c >= 48 && c <= 57) {
      if (digits === 1 && part === 0) return -1;
      part = part * 10 + (c - 48);
      if (++digits > 3 || part > 255) return -1;
    } else if (c === 46 && digits > 0 && dots < 3) {
      key = key * 256 + part;
      part = 0;
      digits = 0;
      dots++;
    } else {
      return -1;
    }
  }
  return dots === 3 && digits > 0 ? key * 256 + part : -1;
}

function fullAddressKey(text) {
  const cut = text.indexOf("\0");
  if (cut >= 0) text = text.slice(0, cut);
  const n = text.length;
  let leading = 0;
  let dotted = 0;
  let at = 0;
  let value = 0;
  for (;;) {
    if (at >= n || !isDigit(text.charCodeAt(at))) return kNoAddress;
    let base = 10;
    if (text.charCodeAt(at) === 48) {
      base = 8;
      const x = text.charCodeAt(at + 1);
      if (at + 2 < n && (x === 120 || x === 88) && hexValue(text.charCodeAt(at + 2)) >= 0) {
        base = 16;
        at += 2;
      }
    }
    value = 0;
    for (; at < n; at++) {
      const digit = hexValue(text.charCodeAt(at));
      if (digit < 0 || digit >= base) break;
      value = value * base + digit;
      if (value > 0xffffffff) return kNoAddress;
    }
    if (at >= n || text.charCodeAt(at) !== 46 /* . */) break;
    if (dotted === 3 || value > 0xff) return kNoAddress;
    leading += value * 2 ** (24 - 8 * dotted);
    dotted++;
    at++;
  }
  if (at < n && !isCSpace(text.charCodeAt(at))) return kNoAddress;
  if (value > kLastPartMax[dotted]) return kNoAddress;
  return leading + value;
}

// ASCII letters as lower case, every other character as it is; compared as plain strings.
export function textKey(text) {
  return /[A-Z]/.test(text) ? text.replace(/[A-Z]+/g, (s) => s.toLowerCase()) : text;
}

function isDigit(c) {
  return c >= 48 && c <= 57;
}

function isCSpace(c) {
  return c === 32 || (c >= 9 && c <= 13);
}

function hexValue(c) {
  if (c >= 48 && c <= 57) return c - 48;
  if (c >= 97 && c <= 102) return c - 87;
  if (c >= 65 && c <= 70) return c - 55;
  return -1;
}
