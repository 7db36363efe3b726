// The console's scroll-back: the newest `capacity` lines of eserver's output, each with its kind,
// in a ring, so a flood costs a bounded memory and no array ever moves.

export const Kind = Object.freeze({ Out: 0, Err: 1, Note: 2 });

export class LineRing {
  constructor(capacity) {
    this.capacity_ = capacity;
    this.texts_ = new Array(capacity);
    this.kinds_ = new Uint8Array(capacity);
    this.start_ = 0;
    this.size_ = 0;
    // How many lines were ever added and let go: the index of the oldest kept line since the
    // last clear, which lets a view keep its place while old lines fall out.
    this.dropped_ = 0;
  }

  get size() {
    return this.size_;
  }

  get dropped() {
    return this.dropped_;
  }

  push(text, kind) {
    const at = (this.start_ + this.size_) % this.capacity_;
    this.texts_[at] = text;
    this.kinds_[at] = kind;
    if (this.size_ < this.capacity_) {
      this.size_++;
    } else {
      this.start_ = (this.start_ + 1) % this.capacity_;
      this.dropped_++;
    }
  }

  text(index) {
    return this.texts_[(this.start_ + index) % this.capacity_];
  }

  kind(index) {
    return this.kinds_[(this.start_ + index) % this.capacity_];
  }

  clear() {
    this.texts_ = new Array(this.capacity_);
    this.start_ = 0;
    this.size_ = 0;
    this.dropped_ = 0;
  }

  // The first line at or after `from` (wrapping round) that holds `wanted`, case not counted,
  // searching backward when asked; -1 when none does.
  find(wanted, from, backward) {
    if (!wanted || this.size_ === 0) return -1;
    const needle = wanted.toLowerCase();
    for (let step = 0; step < this.size_; step++) {
      const offset = backward ? -step : step;
      const index = (((from + offset) % this.size_) + this.size_) % this.size_;
      if (this.text(index).toLowerCase().includes(needle)) return index;
    }
    return -1;
  }

  allText() {
    const lines = new Array(this.size_);
    for (let i = 0; i < this.size_; i++) lines[i] = this.text(i);
    return lines.join("\n");
  }
}

// Output that arrives faster than frames are drawn waits here until the next animation frame,
// which takes it all at once. Of what waits, only the newest `most` lines are kept, since more
// would fall out of the scroll-back anyway (a background tab draws no frames).
export class FrameBatch {
  constructor(most, take) {
    this.most_ = most;
    this.take_ = take;
    this.waiting_ = [];
    this.frame_ = 0;
  }

  add(lines) {
    for (const line of lines) this.waiting_.push(line);
    if (this.waiting_.length > 2 * this.most_) this.waiting_ = this.waiting_.slice(-this.most_);
    if (!this.frame_) {
      this.frame_ = requestAnimationFrame(() => {
        this.frame_ = 0;
        let lines = this.waiting_;
        this.waiting_ = [];
        if (lines.length > this.most_) lines = lines.slice(-this.most_);
        this.take_(lines);
      });
    }
  }

  cancel() {
    cancelAnimationFrame(this.frame_);
    this.frame_ = 0;
    this.waiting_ = [];
  }
}
