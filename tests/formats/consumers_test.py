#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The terminal, LaTeX and RTF results, read by the programs their users read
them with: aha (a terminal's colours to HTML), pdflatex and pdftotext, and
LibreOffice. Each check converts the C and the Delphi fixture, which hold
every printable ASCII sign, letters of other scripts, one beyond the BMP, a
tab in code and in a string, an empty line and an escape character, and
compares what the reader made of it with the source.

Usage: consumers_test.py ansi|latex|rtf QUILLMAR_CONVERT FIXTURES_DIR
Exits 77 (a skipped test) when the reader is not installed.
"""

import html
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
TAB = "    "  # the settings' tab length at a first start
KEYWORD_COLOUR = "#569cd6"  # the dark theme's, for keywords and reserved words


def expected_lines(source_path):
    """The source as each reader should show it: tabs as spaces, the escape
    character as its control picture."""
    with open(source_path, encoding="utf-8") as source:
        text = source.read()
    text = text.replace("\t", TAB).replace("\x1b", "\u241b")
    return text.rstrip("\n").split("\n")


def convert(program, fixture, *options):
    return subprocess.run([program, "--theme", "dark", *options, fixture],
                          check=True, stdout=subprocess.PIPE).stdout


def compare(what, got, want):
    if got != want:
        print(f"{what}: the reader's text differs from the source")
        for number, (g, w) in enumerate(zip(got + [""] * len(want), want + [""] * len(got))):
            if g != w:
                print(f"  line {number + 1}:\n    read:   {g!r}\n    source: {w!r}")
        return False
    return True


def check_ansi(program, fixture, scratch):
    if not shutil.which("aha"):
        return None
    ok = True
    for form in ("ansi", "ansi256"):
        out = convert(program, fixture, "-f", form)
        # A pager shows any line alone: each starts in the code's colours and
        # ends in the terminal's own.
        for number, line in enumerate(out.split(b"\r\n")[:-1]):
            if not line.startswith(b"\x1b[0;") or not line.endswith(b"\x1b[0m"):
                print(f"{form} line {number + 1} is not in colours of its own: {line!r}")
                ok = False
        page = subprocess.run(["aha", "--no-header"], input=out, check=True,
                              stdout=subprocess.PIPE).stdout.decode("utf-8")
        text = html.unescape(re.sub(r"<[^>]*>", "", page)).replace("\r", "").replace("\t", TAB)
        ok &= compare(f"{form} through aha", text.rstrip("\n").split("\n"),
                      expected_lines(fixture))
        if form == "ansi":
            # The first keyword of either fixture, in its colour and bold.
            word = "int" if fixture.endswith(".c") else "program"
            span = re.search(r'<span style="([^"]*)">' + word + "</span>", page)
            if not span or f"color:{KEYWORD_COLOUR}" not in span.group(1) or \
                    "font-weight:bold" not in span.group(1):
                print(f"{form}: '{word}' is not bold in {KEYWORD_COLOUR}: "
                      f"{span.group(0) if span else 'no span'}")
                ok = False
    return ok


def pdf_text(scratch, tex_name):
    run = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", tex_name],
                         cwd=scratch, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode != 0:
        print(run.stdout.decode("utf-8", "replace")[-3000:])
        raise RuntimeError("pdflatex failed on " + tex_name)
    pdf = os.path.join(scratch, tex_name[:-4] + ".pdf")
    text = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", pdf, "-"], check=True,
                          stdout=subprocess.PIPE).stdout.decode("utf-8")
    return text.replace("\f", "").rstrip("\n").split("\n")


def blanks_out(lines):
    return [re.sub(r"\s+", "", line) for line in lines]


def signs(lines):
    return re.sub(r"\s+", "", "".join(lines))


def check_latex(program, fixture, scratch):
    if not shutil.which("pdflatex") or not shutil.which("pdftotext"):
        return None
    want = expected_lines(fixture)
    # The whole document, compiled alone. A PDF keeps no spaces as such, so
    # each line's signs are compared, and the lines of ASCII alone whole; the
    # fixture's last line, longer than the page, goes on below, and only its
    # signs are compared, with all the others'.
    with open(os.path.join(scratch, "page.tex"), "wb") as page:
        page.write(convert(program, fixture, "-f", "latex", "-p", "--more"))
    got = pdf_text(scratch, "page.tex")
    ok = compare("latex -p, every sign", [signs(got)], [signs(want)])
    short = len(want) - 1
    ok &= compare("latex -p, the signs of each line", blanks_out(got[:short]),
                  blanks_out(want[:short]))
    ascii_lines = [(g.rstrip(), w) for g, w in zip(got[:short], want[:short]) if w.isascii()]
    ok &= compare("latex -p, the lines of ASCII", [g for g, _ in ascii_lines],
                  [w for _, w in ascii_lines])
    # The block in a document of one's own, its lines numbered.
    with open(os.path.join(scratch, "block.tex"), "wb") as block:
        block.write(convert(program, fixture, "-f", "latex", "-c", "-n"))
    with open(os.path.join(scratch, "own.tex"), "w") as own:
        own.write("\\documentclass{article}\n\\usepackage{color}\n\\pagestyle{empty}\n"
                  "\\begin{document}\nText before it.\n\\input{block}\nAnd after.\n"
                  "\\end{document}\n")
    got = pdf_text(scratch, "own.tex")
    numbered = [f"{number + 1}{line}" for number, line in enumerate(want)]
    ok &= compare("latex -c -n in a document of one's own", [signs(got)],
                  [signs(["Text before it."] + numbered + ["And after."])])
    return ok


def check_rtf(program, fixture, scratch):
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        return None
    with open(os.path.join(scratch, "code.rtf"), "wb") as rtf:
        rtf.write(convert(program, fixture, "-f", "rtf", "--more"))
    profile = "file://" + os.path.join(scratch, "profile")
    for target in ("txt:Text (encoded):UTF8", "fodt"):
        subprocess.run([soffice, f"-env:UserInstallation={profile}", "--headless",
                        "--convert-to", target, "--outdir", scratch,
                        os.path.join(scratch, "code.rtf")],
                       check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    with open(os.path.join(scratch, "code.txt"), encoding="utf-8-sig") as text:
        got = text.read().replace("\r", "").rstrip("\n").split("\n")
    ok = compare("rtf through LibreOffice", got, expected_lines(fixture))
    with open(os.path.join(scratch, "code.fodt"), encoding="utf-8") as document:
        fodt = document.read()
    # The style of the first keyword's span: its colour and weight.
    word = "int" if fixture.endswith(".c") else "program"
    span = re.search(r'<text:span text:style-name="([^"]+)">' + word + "</text:span>", fodt)
    style = span and re.search(r'<style:style style:name="' + re.escape(span.group(1)) +
                               r'"[^>]*>\s*<style:text-properties([^>]*)>', fodt)
    if not style or f'fo:color="{KEYWORD_COLOUR}"' not in style.group(1) or \
            'fo:font-weight="bold"' not in style.group(1):
        print(f"rtf: '{word}' is not bold in {KEYWORD_COLOUR} in LibreOffice's document: "
              f"{style.group(0) if style else 'no style found'}")
        ok = False
    if 'fo:background-color="#1e1e1e"' not in fodt:
        print("rtf: the code's background is not in LibreOffice's document")
        ok = False
    return ok


def main():
    form, program, fixtures = sys.argv[1:4]
    check = {"ansi": check_ansi, "latex": check_latex, "rtf": check_rtf}[form]
    ok = True
    for name in ("every_sign.c", "every_sign.pas"):
        with tempfile.TemporaryDirectory() as scratch:
            result = check(program, os.path.join(fixtures, name), scratch)
        if result is None:
            print(f"the reader of {form} is not installed")
            return SKIPPED
        print(f"{name}: {'as the source' if result else 'FAILED'}")
        ok &= result
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
