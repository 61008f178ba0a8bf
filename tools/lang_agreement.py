#!/usr/bin/python3
"""How closely our language-definition highlighter agrees with GtkSourceView.

    lang_agreement.py [--corpus FILE]... [LANG_ID:PATH]... [options]

For each (language id, file) pair both sides print style runs ("START END
STYLE", byte offsets, END exclusive): the reference is tools/lang_reference.py,
ours is <build>/bin/quillmar-lang-styles.  Every character of the file but \\n
and \\r counts; it agrees when both sides give it the same style id or both
give it none.

A corpus file holds one "LANG_ID PATH" a line; # starts a comment, and a
relative PATH is taken from the corpus file's directory.

Exit status: 0 when every language reaches --min percent, 1 when one does not,
2 when a side failed or printed malformed runs.
"""

import argparse
import collections
import concurrent.futures
import os
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
REFERENCE = ["/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable,
             os.path.join(HERE, "lang_reference.py")]


class BadOutput(Exception):
    pass


def read_corpus(path):
    """The (lang_id, file) pairs of a corpus file."""
    base = os.path.dirname(os.path.abspath(path))
    pairs = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split(None, 1)
            if len(parts) != 2:
                raise SystemExit("%s:%d: expected LANG_ID PATH" % (path, number))
            lang, file = parts[0], parts[1].strip()
            pairs.append((lang, os.path.join(base, file)))
    return pairs


def char_starts(data):
    """Byte offset of every character that counts (not \\n or \\r).

    Decoded as the reference decodes: every byte that is not part of a valid
    UTF-8 sequence is a character of its own.
    """
    starts = []
    pos = 0
    for ch in data.decode("utf-8", errors="surrogateescape"):
        o = ord(ch)
        if o != 10 and o != 13:
            starts.append(pos)
        pos += 1 if o < 0x80 or 0xDC80 <= o <= 0xDCFF else 2 if o < 0x800 else 3 if o < 0x10000 else 4
    return starts


def parse_runs(text, data, boundaries):
    """Per-byte style list from a side's output; raises BadOutput when malformed.

    BOUNDARIES is the set of character start offsets plus the file's length.
    """
    styles = [None] * len(data)
    last_end = 0
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip():
            continue
        parts = line.split()
        if len(parts) != 3:
            raise BadOutput("line %d: %r is not START END STYLE" % (number, line))
        try:
            start, end = int(parts[0]), int(parts[1])
        except ValueError:
            raise BadOutput("line %d: %r: offsets are not numbers" % (number, line))
        if not 0 <= start < end <= len(data):
            raise BadOutput("line %d: %r: not a range inside the file (%d bytes)"
                            % (number, line, len(data)))
        if start < last_end:
            raise BadOutput("line %d: %r: overlaps or precedes the run before" % (number, line))
        if start not in boundaries or end not in boundaries:
            raise BadOutput("line %d: %r: does not start and end on characters" % (number, line))
        chunk = data[start:end]
        if b"\n" in chunk or b"\r" in chunk:
            raise BadOutput("line %d: %r: holds a line terminator" % (number, line))
        styles[start:end] = [parts[2]] * (end - start)
        last_end = end
    return styles


class GaveUp(Exception):
    """The component stopped highlighting the file: it has no reference."""


def run_side(cmd, lang, path):
    p = subprocess.run(cmd + [lang, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # A line that takes the component too long turns its highlighting off for
    # the whole buffer (a minified script, a page on one line): what it gives
    # then is no highlighting to agree with.
    if b"syntax highlighting will be disabled" in p.stderr:
        raise GaveUp()
    if p.returncode != 0:
        err = p.stderr.decode("utf-8", "replace").strip().splitlines()
        raise BadOutput("%s exited with %d%s" % (shlex.join(cmd), p.returncode,
                                                 (": " + err[-1]) if err else ""))
    return p.stdout.decode("utf-8", "replace")


def compare(reference, ours, lang, path):
    """Counts for one file: {"chars", "agree", "pairs": {(ref, ours): [count, first offset]}}."""
    with open(path, "rb") as f:
        data = f.read()
    starts = char_starts(data)
    boundaries = set(starts)
    boundaries.add(len(data))
    # Line terminators are boundaries too, so that runs may end before them.
    boundaries.update(i for i, b in enumerate(data) if b == 10 or b == 13)
    result = {"lang": lang, "path": path, "chars": len(starts), "agree": 0, "pairs": {}, "error": None,
              "gave_up": False}
    try:
        ref = parse_runs(run_side(reference, lang, path), data, boundaries)
    except GaveUp:
        result["gave_up"] = True
        return result
    except BadOutput as e:
        result["error"] = "reference: %s" % e
        return result
    try:
        our = parse_runs(run_side(ours, lang, path), data, boundaries)
    except (BadOutput, OSError) as e:
        result["error"] = "ours: %s" % e
        return result
    agree = 0
    pairs = {}
    for s in starts:
        r, o = ref[s], our[s]
        if r == o:
            agree += 1
        else:
            entry = pairs.get((r, o))
            if entry is None:
                pairs[(r, o)] = [1, s]
            else:
                entry[0] += 1
    result["agree"] = agree
    result["pairs"] = pairs
    return result


def line_at(path, offset):
    """(line number, line text) of the byte OFFSET of PATH."""
    with open(path, "rb") as f:
        data = f.read()
    number = data.count(b"\n", 0, offset) + 1
    start = data.rfind(b"\n", 0, offset) + 1
    end = data.find(b"\n", offset)
    if end < 0:
        end = len(data)
    text = data[start:end].rstrip(b"\r").decode("utf-8", "replace").expandtabs(4)
    column = len(data[start:offset].decode("utf-8", "replace").expandtabs(4))
    return number, text, column


def percent(agree, chars):
    return 100.0 * agree / chars if chars else 100.0


def component_available():
    """Whether the reference can run: python3-gi and GtkSourceView 5's typelib."""
    probe = "import gi; gi.require_version('GtkSource', '5'); from gi.repository import GtkSource"
    return subprocess.run([REFERENCE[0], "-c", probe], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def main(argv=None):
    p = argparse.ArgumentParser(description="Agreement of our highlighter with GtkSourceView's.")
    p.add_argument("pairs", nargs="*", metavar="LANG_ID:PATH")
    p.add_argument("--corpus", action="append", default=[], help="a file of LANG_ID PATH lines")
    p.add_argument("--build", default=os.path.join(ROOT, "build"),
                   help="the build directory holding bin/quillmar-lang-styles")
    p.add_argument("--ours", help="our side's command (default: BUILD/bin/quillmar-lang-styles)")
    p.add_argument("--reference", help="the reference's command (default: tools/lang_reference.py)")
    p.add_argument("--lang-dir", action="append", default=[],
                   help="a directory of .lang files the reference searches first")
    p.add_argument("--lang", action="append", default=[], help="only this language (repeatable)")
    p.add_argument("--min", type=float, default=99.0, help="lowest agreement percentage that passes")
    p.add_argument("--worst", type=int, default=0, metavar="N",
                   help="show the N most frequent disagreements per language")
    p.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    p.add_argument("--skip-without-component", action="store_true",
                   help="exit with 77 (a skip to CTest) when GtkSourceView 5 cannot be loaded")
    a = p.parse_args(argv)
    if a.skip_without_component and not component_available():
        print("lang_agreement: GtkSourceView 5 is not available (python3-gi, gir1.2-gtksource-5)")
        return 77

    pairs = []
    for c in a.corpus:
        pairs.extend(read_corpus(c))
    for item in a.pairs:
        lang, sep, path = item.partition(":")
        if not sep or not lang or not path:
            p.error("%r is not LANG_ID:PATH" % item)
        pairs.append((lang, path))
    if a.lang:
        pairs = [x for x in pairs if x[0] in a.lang]
    if not pairs:
        p.error("nothing to compare: give LANG_ID:PATH pairs or --corpus")
    missing = [path for _, path in pairs if not os.path.isfile(path)]
    if missing:
        raise SystemExit("lang_agreement: no such file: %s" % ", ".join(missing))

    reference = shlex.split(a.reference) if a.reference else list(REFERENCE)
    for d in a.lang_dir:
        reference += ["--lang-dir", d]
    ours = shlex.split(a.ours) if a.ours else [os.path.join(a.build, "bin", "quillmar-lang-styles")]

    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        results = list(pool.map(compare, [reference] * len(pairs), [ours] * len(pairs),
                                [l for l, _ in pairs], [f for _, f in pairs]))

    order = []
    per_lang = {}
    errors = []
    for r in results:
        if r["lang"] not in per_lang:
            order.append(r["lang"])
            per_lang[r["lang"]] = {"files": 0, "chars": 0, "agree": 0, "pairs": {}, "gave_up": 0}
        t = per_lang[r["lang"]]
        if r["gave_up"]:
            t["gave_up"] += 1
            continue
        if r["error"]:
            errors.append("%s %s: %s" % (r["lang"], r["path"], r["error"]))
            continue
        t["files"] += 1
        t["chars"] += r["chars"]
        t["agree"] += r["agree"]
        for key, (count, offset) in r["pairs"].items():
            entry = t["pairs"].setdefault(key, [0, r["path"], offset])
            entry[0] += count

    out = sys.stdout
    width = max(len("language"), max(len(l) for l in order))
    out.write("%-*s %6s %11s %10s\n" % (width, "language", "files", "characters", "agreement"))
    failed = []
    all_chars = all_agree = 0
    for lang in order:
        t = per_lang[lang]
        pct = percent(t["agree"], t["chars"])
        # Rounded down, so that 98.999 is not shown as a passing 99.00.
        shown = int(pct * 100) / 100
        mark = "" if pct >= a.min and t["files"] else "  < %.2f" % a.min
        if mark:
            failed.append(lang)
        cell = "%9.2f%%" % shown if t["files"] else "%10s" % "-"
        gave_up = "  (%d left out: the component gave up on them)" % t["gave_up"] if t["gave_up"] else ""
        out.write("%-*s %6d %11d %s%s%s\n" % (width, lang, t["files"], t["chars"], cell, mark, gave_up))
        all_chars += t["chars"]
        all_agree += t["agree"]
    if len(order) > 1:
        out.write("%-*s %6d %11d %9.2f%%\n" % (width, "all", sum(per_lang[l]["files"] for l in order),
                                              all_chars, int(percent(all_agree, all_chars) * 100) / 100))

    if a.worst > 0:
        for lang in order:
            worst = sorted(per_lang[lang]["pairs"].items(), key=lambda kv: (-kv[1][0], str(kv[0])))
            if not worst:
                continue
            out.write("\n%s: most frequent disagreements (reference / ours)\n" % lang)
            for (ref, our), (count, path, offset) in worst[:a.worst]:
                number, text, column = line_at(path, offset)
                out.write("  %-28s %-28s %8d  %s:%d\n" % (ref or "-", our or "-", count, path, number))
                if len(text) > 160:
                    cut = max(0, column - 60)
                    text, column = text[cut:cut + 160], column - cut
                out.write("      %s\n      %s^\n" % (text, " " * column))

    for e in errors:
        sys.stderr.write("lang_agreement: %s\n" % e)
    if errors:
        return 2
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
