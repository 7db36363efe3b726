// The console commands the operator sent, newest last, browsed with Up and Down as in a shell:
// Up shows older commands, Down newer ones and at last the text that was being typed. Kept in
// the browser's storage for this panel, at most 100 as in the window.
export const kMostCommands = 100;
const kStorageKey = "tolvar.console.history";

export class CommandHistory {
  constructor(storage = safeStorage(), most = kMostCommands) {
    this.storage_ = storage;
    this.most_ = most;
    this.entries_ = [];
    this.browsing_ = false;
    this.shown_ = 0;
    this.typed_ = "";
    try {
      const saved = JSON.parse(storage?.getItem(kStorageKey) ?? "[]");
      if (Array.isArray(saved)) {
        this.entries_ = saved.filter((e) => typeof e === "string" && e && !/[\r\n\0]/.test(e)).slice(-most);
      }
    } catch {
      this.entries_ = [];
    }
  }

  get entries() {
    return this.entries_;
  }

  // A command that was sent; empty texts, line breaks and a repeat of the newest are not added.
  add(command) {
    this.browsing_ = false;
    if (!command || /[\r\n\0]/.test(command) || this.entries_[this.entries_.length - 1] === command) return;
    this.entries_.push(command);
    if (this.entries_.length > this.most_) this.entries_.shift();
    try {
      this.storage_?.setItem(kStorageKey, JSON.stringify(this.entries_));
    } catch {
      // A full or refused storage only loses the history beyond this page.
    }
  }

  older(typed) {
    if (this.entries_.length === 0) return typed;
    if (!this.browsing_) {
      this.browsing_ = true;
      this.typed_ = typed;
      this.shown_ = this.entries_.length;
    }
    if (this.shown_ > 0) this.shown_--;
    return this.entries_[this.shown_];
  }

  newer(typed) {
    if (!this.browsing_) return typed;
    if (this.shown_ + 1 < this.entries_.length) return this.entries_[++this.shown_];
    this.browsing_ = false;
    return this.typed_;
  }
}

function safeStorage() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}
