#!/usr/bin/python3
"""Highlight a file with GtkSourceView 5 and print its style runs.

    lang_reference.py [--lang-dir DIR]... LANG_ID FILE

Prints one line per maximal run of characters with the same style:

    START END STYLE

START and END (exclusive) are byte offsets into FILE, STYLE is the style id of
the language definition ("python3:keyword", "def:comment").  Unstyled
characters and the line terminators \\n and \\r belong to no run.

The file is read as bytes and decoded as UTF-8; every byte that is not part of
a valid UTF-8 sequence stands for one character (U+FFFD in the buffer), and so
does a NUL byte, which a text buffer cannot hold.

GtkSourceView creates its style tags without names, so the style of a tag is
found through its colour: the buffer gets a style scheme of our own in which
every style id of every language has a foreground colour of its own.  The tag
of a style id takes the colour of that very id, never of the style it maps to.

No display is needed: GtkSource.init() without Gtk.init() is enough for a
buffer and its highlighting.
"""

import argparse
import os
import re
import sys
import tempfile

import gi

gi.require_version("GtkSource", "5")
gi.require_version("Gtk", "4.0")
from gi.repository import GtkSource  # noqa: E402

SCHEME_ID = "quillmar-style-ids"

_LANG_ID = re.compile(rb'<language\b[^>]*?\bid\s*=\s*"([^"]+)"')
_STYLE_ID = re.compile(rb'<style\b[^>]*?\bid\s*=\s*"([^"]+)"')


def language_dirs(extra):
    """The language manager's search path with EXTRA in front."""
    default = list(GtkSource.LanguageManager.get_default().get_search_path())
    return list(extra) + default


def all_style_ids(dirs):
    """Every style id declared by a .lang file in DIRS ("lang:style").

    Read straight from the files: asking the language manager for the styles
    of every language loads the helper files on their own, which only warns.
    """
    ids = set()
    for d in dirs:
        try:
            names = os.listdir(d)
        except OSError:
            continue
        for name in names:
            if not name.endswith(".lang"):
                continue
            try:
                with open(os.path.join(d, name), "rb") as f:
                    data = f.read()
            except OSError:
                continue
            m = _LANG_ID.search(data)
            if not m:
                continue
            lang = m.group(1).decode()
            # Only the <styles> block declares styles; contexts use style-ref.
            start = data.find(b"<styles>")
            end = data.find(b"</styles>")
            if start < 0 or end < 0:
                continue
            for s in _STYLE_ID.findall(data[start:end]):
                ids.add(lang + ":" + s.decode())
    return sorted(ids)


def write_scheme(directory, style_ids):
    """A style scheme giving style id number i the colour i + 1."""
    colours = {}
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<style-scheme id="%s" name="%s" version="1.0">' % (SCHEME_ID, SCHEME_ID)]
    for i, sid in enumerate(style_ids, 1):
        colour = "#%06x" % i
        colours[(i >> 16 & 255, i >> 8 & 255, i & 255)] = sid
        lines.append('  <style name="%s" foreground="%s"/>' % (sid, colour))
    lines.append("</style-scheme>")
    with open(os.path.join(directory, SCHEME_ID + ".xml"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return colours


def decode(data):
    """The buffer's text and the byte offset of each of its characters.

    Returns (text, offsets) with len(offsets) == len(text) + 1.
    """
    text = data.decode("utf-8", errors="surrogateescape")
    offsets = [0] * (len(text) + 1)
    chars = []
    pos = 0
    for i, ch in enumerate(text):
        offsets[i] = pos
        o = ord(ch)
        if 0xDC80 <= o <= 0xDCFF:  # one byte that is not UTF-8
            pos += 1
            chars.append("\ufffd")
            continue
        pos += 1 if o < 0x80 else 2 if o < 0x800 else 3 if o < 0x10000 else 4
        chars.append("\ufffd" if o == 0 else ch)
    offsets[len(text)] = pos
    return "".join(chars), offsets


def highlight(lang_id, data, lang_dirs=()):
    """Style id (or None) of every character, and the character byte offsets."""
    GtkSource.init()
    manager = GtkSource.LanguageManager.new()
    dirs = language_dirs(lang_dirs)
    manager.set_search_path(dirs)
    language = manager.get_language(lang_id)
    if language is None:
        raise SystemExit("lang_reference: no language with id %r" % lang_id)

    with tempfile.TemporaryDirectory(prefix="quillmar-scheme-") as tmp:
        colours = write_scheme(tmp, all_style_ids(dirs))
        schemes = GtkSource.StyleSchemeManager.new()
        schemes.set_search_path([tmp])
        scheme = schemes.get_scheme(SCHEME_ID)
        if scheme is None:
            raise SystemExit("lang_reference: the style scheme did not load")

        text, offsets = decode(data)
        buf = GtkSource.Buffer.new_with_language(language)
        buf.set_style_scheme(scheme)
        buf.set_highlight_matching_brackets(False)
        buf.set_text(text, -1)
        start, end = buf.get_bounds()
        buf.ensure_highlight(start, end)

        n = len(text)
        if buf.get_char_count() != n:
            raise SystemExit("lang_reference: the buffer holds %d characters, not %d"
                             % (buf.get_char_count(), n))
        tags = []
        buf.get_tag_table().foreach(tags.append)
        styles = [None] * n
        # Lower priorities first, so the highest priority tag paints last.
        for tag in sorted(tags, key=lambda t: t.get_priority()):
            if tag.get_property("name") is not None or not tag.get_property("foreground-set"):
                continue
            rgba = tag.get_property("foreground-rgba")
            key = (round(rgba.red * 255), round(rgba.green * 255), round(rgba.blue * 255))
            sid = colours.get(key)
            if sid is None:
                continue
            for a, b in tag_ranges(buf, tag):
                styles[a:b] = [sid] * (b - a)
    for i, ch in enumerate(text):
        if ch == "\n" or ch == "\r":
            styles[i] = None
    return styles, offsets


def tag_ranges(buf, tag):
    """The (start, end) character offsets where TAG is on."""
    it = buf.get_start_iter()
    ranges = []
    if not it.starts_tag(tag):
        if not it.forward_to_tag_toggle(tag):
            return ranges
    while True:
        a = it.get_offset()
        it.forward_to_tag_toggle(tag)
        b = it.get_offset()
        if b > a:
            ranges.append((a, b))
        if not it.forward_to_tag_toggle(tag):
            break
    return ranges


def runs(styles, offsets):
    """(start byte, end byte, style) of each maximal run of one style."""
    out = []
    i, n = 0, len(styles)
    while i < n:
        s = styles[i]
        j = i + 1
        while j < n and styles[j] == s:
            j += 1
        if s is not None:
            out.append((offsets[i], offsets[j], s))
        i = j
    return out


def main(argv=None):
    p = argparse.ArgumentParser(description="Style runs of a file as GtkSourceView 5 highlights it.")
    p.add_argument("--lang-dir", action="append", default=[],
                   help="a directory of .lang files searched before the default ones")
    p.add_argument("lang_id")
    p.add_argument("file")
    a = p.parse_args(argv)
    with open(a.file, "rb") as f:
        data = f.read()
    styles, offsets = highlight(a.lang_id, data, a.lang_dir)
    w = sys.stdout.write
    for s, e, sid in runs(styles, offsets):
        w("%d %d %s\n" % (s, e, sid))
    return 0


if __name__ == "__main__":
    sys.exit(main())
