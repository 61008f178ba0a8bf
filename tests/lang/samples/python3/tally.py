#!/usr/bin/env python3
"""Count words in files: a module written to exercise Python's syntax."""

from __future__ import annotations
import re, sys
from collections import Counter
from dataclasses import dataclass, field

WORD = re.compile(r"[\w']+", re.UNICODE)
NUMBERS = [0, 42, -7, 1_000, 0x1F, 0o17, 0b101, 3.14, 1e-3, 2.5E+10, 3j, .5, 10.]
TEXTS = ["tab\t nl\n quote\" back\\ \x41 \u00e9 \N{BULLET} \101",
         'single \'q\'', b"bytes\xff", rb"raw\bytes", r"raw \d+ no escape",
         f"{NUMBERS[1]:>5} {len(NUMBERS)!r} {{braces}}", rf"{sys.argv!s}\n"]
LONG = '''multi
line ''' + """another
"one" """

@dataclass(frozen=True)
class Tally:
    counts: Counter = field(default_factory=Counter)
    total: int = 0

    def add(self, text: str) -> "Tally":
        words = WORD.findall(text.lower())
        return Tally(self.counts + Counter(words), self.total + len(words))

    @property
    def top(self):
        return self.counts.most_common(3)

async def fetch(n: int) -> list[int]:
    async with lock:
        await sleep(0)
    return [x ** 2 for x in range(n) if x % 2 == 0]

def main(argv: list[str] | None = None) -> int:
    t = Tally()
    for path in (argv or sys.argv[1:]):
        try:
            with open(path, encoding="utf-8") as f:
                t = t.add(f.read())
        except OSError as e:
            print(f"skip {path}: {e}", file=sys.stderr)
            continue
        finally:
            pass
    match t.top:
        case [(w, n), *_] if n > 1:
            print(w, n)
        case []:
            print("empty")
        case _:
            print(None, True, False, ...)
    squares = {k: v for k, v in zip("abc", range(3))}
    fn = lambda x, *a, **kw: (x, a, kw)
    global LONG
    del squares["a"]
    assert t.total >= 0, "negative"
    return 0 if t.total and not False or None is None else 1

if __name__ == "__main__":
    sys.exit(main())
