"""Checks of the reference and the agreement tools (run with /usr/bin/python3 -m unittest)."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

try:
    import gi
    gi.require_version("GtkSource", "5")
    from gi.repository import GtkSource  # noqa: F401
except (ImportError, ValueError):
    print("GtkSourceView 5 is not available (python3-gi, gir1.2-gtksource-5)")
    sys.exit(77)
import lang_agreement  # noqa: E402
import lang_reference  # noqa: E402

# Two nested styles, the inner one's tag made before the outer one's.
NESTED_LANG = """<?xml version="1.0" encoding="UTF-8"?>
<language id="nest" name="nest" version="2.0" _section="Other">
  <styles><style id="str" name="s"/><style id="var" name="v"/></styles>
  <definitions>
    <context id="var" style-ref="var"><match>\\$\\w+</match></context>
    <context id="nest"><include>
      <context ref="var"/>
      <context id="str" style-ref="str"><start>"</start><end>"</end>
        <include><context ref="var"/></include></context>
    </include></context>
  </definitions>
</language>
"""


class Reference(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        with open(os.path.join(cls.dir.name, "nest.lang"), "w") as f:
            f.write(NESTED_LANG)

    def runs(self, lang, data, dirs=()):
        return lang_reference.runs(*lang_reference.highlight(lang, data, dirs))

    def test_innermost_context_wins(self):
        # The escape inside the string, and a variable inside a string after one outside.
        self.assertEqual(self.runs("python3", b'"a\\nb"'),
                         [(0, 2, "python3:string"), (2, 4, "python:escaped-char"),
                          (4, 6, "python3:string")])
        self.assertEqual(self.runs("nest", b'$a "x $b y"', [self.dir.name]),
                         [(0, 2, "nest:var"), (3, 6, "nest:str"), (6, 8, "nest:var"),
                          (8, 11, "nest:str")])

    def test_byte_offsets_and_line_terminators(self):
        cases = [
            # a string over a line break, CRLF, two-byte and four-byte characters
            (b'"\xc3\xa9\r\n\xf0\x9f\x98\x80"', [(0, 3, "nest:str"), (5, 10, "nest:str")]),
            # a byte that is not UTF-8 is one character
            (b'"\xff" $v', [(0, 3, "nest:str"), (4, 6, "nest:var")]),
            # a NUL byte too
            (b'"\x00"$v', [(0, 3, "nest:str"), (3, 5, "nest:var")]),
        ]
        for data, expected in cases:
            with self.subTest(data=data):
                self.assertEqual(self.runs("nest", data, [self.dir.name]), expected)

    def test_command_line(self):
        with tempfile.NamedTemporaryFile("wb", suffix=".x") as f:
            f.write(b'"a" $b\n')
            f.flush()
            out = subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "lang_reference.py"),
                                  "--lang-dir", self.dir.name, "nest", f.name],
                                 check=True, stdout=subprocess.PIPE, text=True).stdout
        self.assertEqual(out, "0 3 nest:str\n4 6 nest:var\n")


class ParseRuns(unittest.TestCase):
    DATA = "ab é\ncd".encode()

    def parse(self, text):
        starts = lang_agreement.char_starts(self.DATA)
        bounds = set(starts) | {len(self.DATA)} | {i for i, b in enumerate(self.DATA) if b == 10}
        return lang_agreement.parse_runs(text, self.DATA, bounds)

    def test_accepts_runs_up_to_line_ends(self):
        styles = self.parse("0 2 k\n3 5 s\n6 8 k\n")
        self.assertEqual(styles, ["k", "k", None, "s", "s", None, "k", "k"])

    def test_rejects_malformed_runs(self):
        for text in ["0 2", "0 x k", "2 2 k", "0 9 k", "3 5 s\n0 2 k", "0 2 k\n1 3 k",
                     "0 4 k",       # ends inside "é"
                     "3 6 s"]:      # holds the line break
            with self.subTest(text=text):
                with self.assertRaises(lang_agreement.BadOutput):
                    self.parse(text)


class Agreement(unittest.TestCase):
    """The whole tool, with a fake of our side that prints fixed runs."""

    def run_tool(self, runs, *args):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "a.py")
            with open(src, "wb") as f:
                f.write(b'x = "abc"  # note\nprint(x)\n')
            fake = os.path.join(tmp, "fake")
            with open(fake, "w") as f:
                f.write("#!/bin/sh\nprintf '%s'\n" % runs)
            os.chmod(fake, 0o755)
            corpus = os.path.join(tmp, "corpus.txt")
            with open(corpus, "w") as f:
                f.write("# comment\n\npython3 a.py  # trailing comment\n")
            p = subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "lang_agreement.py"),
                                "--corpus", corpus, "--ours", fake, "--jobs", "1"] + list(args),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            return p.returncode, p.stdout, p.stderr

    def test_counts_and_exit_status(self):
        exact = r"4 9 python3:string\n11 17 def:comment\n18 23 python3:builtin-function\n"
        # 25 characters count (the two line breaks do not).
        cases = [
            (exact, [], 0, "100.00%"),
            # the comment missing: 6 of 25 characters differ
            (r"4 9 python3:string\n18 23 python3:builtin-function\n", [], 1, "76.00%"),
            (r"4 9 python3:string\n18 23 python3:builtin-function\n", ["--min", "70"], 0, "76.00%"),
            # a style where the reference has none
            (exact + r"23 24 def:keyword\n", [], 1, "96.00%"),
        ]
        for runs, args, status, shown in cases:
            with self.subTest(runs=runs, args=args):
                rc, out, err = self.run_tool(runs, *args)
                self.assertEqual(rc, status, out + err)
                self.assertIn(" 25 ", out)
                self.assertIn(shown, out)

    def test_worst_names_the_pair_and_a_line(self):
        rc, out, _ = self.run_tool(r"4 9 python3:string\n18 23 python3:builtin-function\n", "--worst", "1")
        self.assertRegex(out, r"def:comment\s+-\s+6\s+\S*a\.py:1")
        self.assertIn('x = "abc"  # note', out)

    def test_bad_output_fails(self):
        rc, _, err = self.run_tool(r"4 99 python3:string\n")
        self.assertEqual(rc, 2)
        self.assertIn("ours:", err)


if __name__ == "__main__":
    unittest.main()
