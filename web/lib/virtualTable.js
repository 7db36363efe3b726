// A table that keeps every row in memory but puts only the rows in view (and a few beyond) into
// the page, so a hundred thousand rows scroll and sort as lightly as a hundred. The header's
// buttons sort by their column: the first press ascending, the next on the same column
// descending.
import { rowOrder } from "./sortRules.js";

// Rows drawn above and below the view, so a quick scroll shows no empty band.
const kOverscan = 8;
let tableCount = 0;

export class VirtualTable {
  // columns: [{key, heading, align, width, rule}], heading already in the page's language.
  constructor(parent, { label, columns, scale = 1.6 }) {
    this.columns_ = columns;
    this.rows_ = [];
    this.sorted_ = -1;
    this.descending_ = false;
    this.pool_ = [];
    this.rowHeight_ = 0;
    this.frame_ = 0;
    this.id_ = `vt${++tableCount}`;

    // The last column takes the room the others leave, as in the window's lists.
    const widths = columns.map((c, i) =>
      i === columns.length - 1 ? `minmax(${Math.round(c.width * scale)}px, 1fr)` : `${Math.round(c.width * scale)}px`);
    const minWidth = columns.reduce((sum, c) => sum + Math.round(c.width * scale), 0);

    this.grid_ = el("div", { class: "vt", role: "grid", tabindex: "0", "aria-label": label,
                             "aria-colcount": String(columns.length), "aria-rowcount": "1",
                             "aria-readonly": "true" });
    this.grid_.style.setProperty("--vt-cols", widths.join(" "));
    this.grid_.style.setProperty("--vt-min-width", `${minWidth}px`);

    const headGroup = el("div", { class: "vt-head", role: "rowgroup" });
    const headRow = el("div", { class: "vt-row", role: "row", "aria-rowindex": "1" });
    this.headers_ = columns.map((column, index) => {
      const cell = el("div", { class: `vt-cell vt-${column.align}`, role: "columnheader",
                               "aria-colindex": String(index + 1) });
      const button = el("button", { type: "button", class: "vt-sort" });
      button.textContent = column.heading;
      button.addEventListener("click", () => this.sortBy(index));
      cell.append(button);
      headRow.append(cell);
      return cell;
    });
    headGroup.append(headRow);

    this.body_ = el("div", { class: "vt-body", role: "rowgroup" });
    this.grid_.append(headGroup, this.body_);
    parent.append(this.grid_);

    this.onScroll_ = () => this.schedule_();
    this.grid_.addEventListener("scroll", this.onScroll_, { passive: true });
    this.resize_ = new ResizeObserver(() => this.schedule_());
    this.resize_.observe(this.grid_);
  }

  get rows() {
    return this.rows_;
  }

  get element() {
    return this.grid_;
  }

  // New rows replace the old ones in the order they come; a sorted column stays marked but the
  // rows are not sorted again, as a refreshed list in the window comes in eserver's order.
  setRows(rows) {
    this.rows_ = rows;
    this.sorted_ = -1;
    for (const header of this.headers_) header.removeAttribute("aria-sort");
    this.grid_.setAttribute("aria-rowcount", String(rows.length + 1));
    this.grid_.scrollTop = 0;
    this.draw_(true);
  }

  sortBy(index) {
    const column = this.columns_[index];
    if (!column) return;
    this.descending_ = this.sorted_ === index ? !this.descending_ : false;
    this.sorted_ = index;
    const order = rowOrder(this.rows_, column.key, column.rule, this.descending_);
    const rows = new Array(order.length);
    for (let i = 0; i < order.length; i++) rows[i] = this.rows_[order[i]];
    this.rows_ = rows;
    this.headers_.forEach((header, i) => {
      if (i === index) header.setAttribute("aria-sort", this.descending_ ? "descending" : "ascending");
      else header.removeAttribute("aria-sort");
    });
    this.draw_(true);
  }

  destroy() {
    cancelAnimationFrame(this.frame_);
    this.resize_.disconnect();
    this.grid_.removeEventListener("scroll", this.onScroll_);
    this.grid_.remove();
  }

  schedule_() {
    if (this.frame_) return;
    this.frame_ = requestAnimationFrame(() => {
      this.frame_ = 0;
      this.draw_(false);
    });
  }

  measure_() {
    if (this.rowHeight_ > 0) return this.rowHeight_;
    const probe = this.makeRow_();
    probe.style.visibility = "hidden";
    probe.children[0].textContent = "Xg";
    this.body_.append(probe);
    this.rowHeight_ = probe.getBoundingClientRect().height;
    probe.remove();
    return this.rowHeight_;
  }

  makeRow_() {
    const row = el("div", { class: "vt-row", role: "row" });
    this.columns_.forEach((column, index) => {
      row.append(el("div", { class: `vt-cell vt-${column.align}`, role: "gridcell",
                             "aria-colindex": String(index + 1) }));
    });
    return row;
  }

  // Only the rows in view and a few around them are in the page; each element of the pool shows
  // one row at its place and is written anew only when its row changed.
  draw_(force) {
    const height = this.measure_();
    if (height <= 0) return;  // not shown: drawn when the page shows again
    const count = this.rows_.length;
    this.body_.style.height = `${count * height}px`;
    const view = this.grid_.clientHeight;
    const head = this.body_.offsetTop;
    const top = Math.max(0, this.grid_.scrollTop - head);
    const first = Math.max(0, Math.floor(top / height) - kOverscan);
    const last = Math.min(count, Math.ceil((top + view) / height) + kOverscan);
    const needed = Math.max(0, last - first);
    while (this.pool_.length < needed) {
      const row = this.makeRow_();
      row.dataset.index = "-1";
      this.pool_.push(row);
      this.body_.append(row);
    }
    for (let k = 0; k < this.pool_.length; k++) {
      const element = this.pool_[k];
      const index = first + k;
      if (k >= needed) {
        if (!element.hidden) element.hidden = true;
        continue;
      }
      element.hidden = false;
      if (force || element.dataset.index !== String(index)) {
        const row = this.rows_[index];
        const cells = element.children;
        for (let c = 0; c < this.columns_.length; c++) {
          const cell = row[this.columns_[c].key];
          cells[c].textContent = cell == null ? "" : String(cell);
        }
        element.dataset.index = String(index);
        element.setAttribute("aria-rowindex", String(index + 2));
        element.classList.toggle("vt-alt", index % 2 === 1);
        element.style.transform = `translateY(${index * height}px)`;
      }
    }
  }
}

function el(tag, attributes) {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  return element;
}
