// A widget module written to exercise JavaScript's syntax.
/* block comment */
/**
 * JSDoc comment.
 * @param {string} name
 */
'use strict';
import { readFile } from 'node:fs/promises';
import * as path from "node:path";

const MAX = 1_000, HEX = 0xFF, OCT = 0o17, BIN = 0b101, BIG = 123n, F = 1.5e-3, DOT = .5;
let text = "double \"q\" \t \u00e9 \u{1F600} \x41 \\";
var single = 'single \'q\'';
const tpl = `template ${text.length + 1} and ${`nested ${MAX}`} \n`;
const re = /^(?<word>[a-z]+)\s*\d{2,}$/giu;
const re2 = /[/\]]+/;

export class Widget extends EventTarget {
  #secret = 42;
  static count = 0;
  constructor(name = 'w', ...rest) {
    super();
    this.name = name ?? 'anon';
    this.rest = rest;
    Widget.count++;
  }
  get secret() { return this.#secret; }
  set secret(v) { this.#secret = v | 0; }
  async load(file) {
    try {
      const data = await readFile(path.join('.', file), 'utf8');
      return JSON.parse(data)?.items ?? [];
    } catch (err) {
      console.error(`failed: ${err.message}`);
      throw new Error('load failed', { cause: err });
    } finally {
      this.dispatchEvent(new Event('loaded'));
    }
  }
  *ids() { for (let i = 0; i < MAX; i += 1) yield i; }
}

export default function render(items = [], { sep = ', ' } = {}) {
  const out = items
    .filter((x) => x !== null && typeof x === 'object' || x instanceof Widget)
    .map(({ name, ...rest }) => `${name}:${Object.keys(rest).length}`);
  switch (out.length) {
    case 0: return '';
    default: break;
  }
  do { out.push(undefined); } while (false);
  label: for (const k in { a: 1 }) { if (!k) continue label; }
  return out.join(sep) + (void 0) + NaN + Infinity + (true ? null : this);
}
