// The console's output view: every kept line is in the ring, only the lines in view (and a few
// beyond) are in the page. While the view shows the end it follows new lines; scrolled up, it
// stays on the lines it shows while older ones fall out of the ring.
import { Kind } from "./lineRing.js";

const kOverscan = 10;
// A line longer than this is drawn cut: the page would lay out megabytes for one row.
const kLongestDrawn = 10000;

export class LineView {
  constructor(parent, ring, { label }) {
    this.ring_ = ring;
    this.pool_ = [];
    this.lineHeight_ = 0;
    this.frame_ = 0;
    this.follow_ = true;
    this.dropped_ = 0;
    this.found_ = null;  // {line, at, length}, line counted from the first line ever kept
    this.cleared_ = 0;
    this.box_ = el("div", { class: "cv", tabindex: "0", role: "log", "aria-live": "off", "aria-label": label });
    this.body_ = el("div", { class: "cv-body" });
    this.box_.append(this.body_);
    parent.append(this.box_);
    // Where the view put itself last. A scroll event may come after more lines made the page
    // longer, so only a scroll above that place (the operator's) stops the following; one that
    // reaches the end again takes it up.
    this.placed_ = 0;
    this.box_.addEventListener("scroll", () => {
      if (this.box_.scrollTop < this.placed_ - 2) this.follow_ = this.atEnd_();
      else if (this.atEnd_()) this.follow_ = true;
      this.placed_ = this.follow_ ? this.placed_ : this.box_.scrollTop;
      this.schedule();
    }, { passive: true });
    this.resize_ = new ResizeObserver(() => this.schedule());
    this.resize_.observe(this.box_);
  }

  get element() {
    return this.box_;
  }

  get follows() {
    return this.follow_;
  }

  // Lines came or went: the view is drawn at the next frame, once however many came.
  changed() {
    const height = this.lineHeight_;
    const gone = this.ring_.dropped - this.dropped_;
    this.dropped_ = this.ring_.dropped;
    if (gone > 0 && !this.follow_ && height > 0) {
      this.box_.scrollTop = Math.max(0, this.box_.scrollTop - gone * height);
      this.placed_ = this.box_.scrollTop;
    }
    this.draw_();
  }

  cleared() {
    this.cleared_++;
    this.dropped_ = 0;
    this.found_ = null;
    this.follow_ = true;
    this.draw_();
  }

  schedule() {
    if (this.frame_) return;
    this.frame_ = requestAnimationFrame(() => {
      this.frame_ = 0;
      this.draw_();
    });
  }

  // Marks a match and scrolls its line into the middle of the view.
  showFound(index, at, length) {
    this.found_ = { line: this.ring_.dropped + index, at, length };
    const height = this.measure_();
    this.follow_ = false;
    if (height > 0) {
      this.box_.scrollTop = Math.max(0, index * height - this.box_.clientHeight / 2);
    }
    this.placed_ = this.box_.scrollTop;
    this.draw_();
  }

  foundIndex() {
    return this.found_ ? this.found_.line - this.ring_.dropped : -1;
  }

  destroy() {
    cancelAnimationFrame(this.frame_);
    this.resize_.disconnect();
    this.box_.remove();
  }

  atEnd_() {
    return this.box_.scrollTop + this.box_.clientHeight >= this.box_.scrollHeight - 4;
  }

  measure_() {
    if (this.lineHeight_ > 0) return this.lineHeight_;
    const probe = el("div", { class: "cv-line" });
    probe.textContent = "Xg";
    probe.style.visibility = "hidden";
    this.body_.append(probe);
    this.lineHeight_ = probe.getBoundingClientRect().height;
    probe.remove();
    return this.lineHeight_;
  }

  draw_() {
    const height = this.measure_();
    if (height <= 0) return;  // not shown: drawn when the page shows again
    const count = this.ring_.size;
    this.body_.style.height = `${count * height}px`;
    // How many lines the scroll-back holds, for a look from outside (the tests).
    this.box_.dataset.lines = String(count);
    if (this.follow_) {
      this.box_.scrollTop = this.box_.scrollHeight;
      this.placed_ = this.box_.scrollTop;
    }
    const top = this.box_.scrollTop;
    const first = Math.max(0, Math.floor(top / height) - kOverscan);
    const last = Math.min(count, Math.ceil((top + this.box_.clientHeight) / height) + kOverscan);
    const needed = Math.max(0, last - first);
    while (this.pool_.length < needed) {
      const line = el("div", { class: "cv-line" });
      this.pool_.push(line);
      this.body_.append(line);
    }
    const found = this.foundIndex();
    for (let k = 0; k < this.pool_.length; k++) {
      const element = this.pool_[k];
      if (k >= needed) {
        element.hidden = true;
        element.textContent = "";
        element.dataset.line = "";
        continue;
      }
      const index = first + k;
      // The ring's count of cleared scroll-backs, so a line after Clear never passes for the one
      // that had its number before.
      const key = `${this.cleared_}:${this.ring_.dropped + index}`;
      const isFound = index === found;
      const mark = isFound ? `${this.found_.at}:${this.found_.length}` : "";
      element.hidden = false;
      // A line's element is written anew only when it shows another line or its mark changed.
      if (element.dataset.line !== key || element.dataset.mark !== mark) {
        let text = this.ring_.text(index) ?? "";
        if (text.length > kLongestDrawn) text = `${text.slice(0, kLongestDrawn)}\u2026`;
        if (isFound) {
          const { at, length } = this.found_;
          const marked = el("mark");
          marked.textContent = text.slice(at, at + length);
          element.replaceChildren(text.slice(0, at), marked, text.slice(at + length));
        } else {
          element.textContent = text;
        }
        const kind = this.ring_.kind(index);
        element.className = `cv-line${kind === Kind.Err ? " cv-err" : kind === Kind.Note ? " cv-note" : ""}${isFound ? " cv-found" : ""}`;
        element.dataset.line = key;
        element.dataset.mark = mark;
      }
      element.style.transform = `translateY(${index * height}px)`;
    }
  }
}

function el(tag, attributes = {}) {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  return element;
}
