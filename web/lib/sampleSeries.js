// The service's statistics samples as the plot's columns, bounded as the window's plot is, and
// the uptime as the window's Statistics page writes it.

// The service keeps as many samples; the plot shows what they hold, no more.
export const kMostSamples = 20000;

export class SampleSeries {
  constructor(most = kMostSamples) {
    this.most_ = most;
    this.columns_ = [[], [], [], []];
  }

  replace(samples) {
    this.columns_ = [[], [], [], []];
    for (const sample of samples) this.add(sample);
  }

  // A sample older than the newest one is a repeat (the socket's after a reconnection).
  add(sample) {
    if (!sample || typeof sample.time !== "number") return;
    const [times] = this.columns_;
    if (times.length && sample.time <= times[times.length - 1]) return;
    const count = (value) => (typeof value === "number" ? value : null);
    this.columns_[0].push(sample.time);
    this.columns_[1].push(count(sample.clients));
    this.columns_[2].push(count(sample.servers));
    this.columns_[3].push(count(sample.files));
    if (times.length > this.most_) for (const column of this.columns_) column.shift();
  }

  get length() {
    return this.columns_[0].length;
  }

  data() {
    return this.columns_;
  }
}

// "%Dd, %Hh, %Mm": whole days, then hours and minutes, two digits each; a negative span (a clock
// set back) shows as no time.
export function formatUptime(seconds) {
  const s = Math.max(0, Math.floor(seconds));
  const two = (n) => String(n).padStart(2, "0");
  return `${Math.floor(s / 86400)}d, ${two(Math.floor((s % 86400) / 3600))}h, ${two(Math.floor((s % 3600) / 60))}m`;
}
