# SPDX-License-Identifier: MIT
"""Times quillmar-convert on sources made from real files of this machine.

C/C++ comes from the headers under /usr/include, Delphi from the Free Pascal
sources (Debian's fpc-source package, under /usr/share/fpcsrc): files nobody
here wrote, with their Windows-1252 and Latin-1 letters, control bytes and
long lines. Each kind of input is timed against a twin that differs only in
the property the kind is about (the same text in UTF-8, with LF breaks, with
line breaks, without -n, with -o), and against cp of the same file, in runs
that take turns so that a spell of load falls on all of them. Peak memory is
the largest resident size /usr/bin/time saw.

    python3 bench/real_inputs.py [--quick] [--large] [--runs N] [--work DIR]

--quick makes every input a tenth of its size (a first look); --large adds
the rows of 1 GB. The inputs are written to DIR (default build-real/ at the
top of the project, on the disk rather than in memory) and kept there for the
next run. QUILLMAR_CONVERT names the binary (default build/bin/quillmar-convert).
"""

import argparse
import codecs
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

TOP = pathlib.Path(__file__).resolve().parent.parent
MB = 1000 * 1000

# Windows-1252 as Python knows it, with the five bytes it leaves undefined
# read as the C1 controls of their value, as the converter reads them.
CP1252_TABLE = {b: bytes([b]).decode("cp1252", errors="ignore") or chr(b) for b in range(0x80, 0xA0)}


def keep_as_found(error):
    """For encoding to Windows-1252: a byte that was not UTF-8 goes back as it
    was, a letter the code page lacks stays in UTF-8."""
    chunk = error.object[error.start:error.end]
    return b"".join(bytes([ord(c) - 0xDC00]) if 0xDC80 <= ord(c) <= 0xDCFF else c.encode()
                    for c in chunk), error.end


codecs.register_error("quillmar-keep", keep_as_found)


def real_files(language):
    """The real source files of a language, in a fixed order."""
    if language == "c":
        roots, suffixes = [pathlib.Path("/usr/include")], {".h", ".hpp", ".hh", ".hxx", ".tcc"}
    else:
        roots, suffixes = sorted(pathlib.Path("/usr/share/fpcsrc").glob("*")), {".pas", ".pp", ".inc", ".lpr", ".dpr"}
    files = []
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in names:
                path = pathlib.Path(folder, name)
                if path.suffix.lower() in suffixes and path.is_file() and not path.is_symlink():
                    files.append(path)
    if not files:
        sys.exit(f"no {language} sources found under {', '.join(map(str, roots))}: "
                 + ("install libc6-dev" if language == "c" else "install fpc-source"))
    return sorted(files)


def concatenated(language, size):
    """size bytes of real source, the files one after another, repeated as
    needed; NUL bytes left out, since today they end a text."""
    out = bytearray()
    files = real_files(language)
    while len(out) < size:
        for path in files:
            out += path.read_bytes().replace(b"\0", b"")
            if len(out) >= size:
                break
    # Cut at a line end, so that no file ends inside a character.
    cut = out.rfind(b"\n", 0, size)
    return bytes(out[: cut + 1 if cut > 0 else size])


def as_utf8(data):
    """The text as the converter reads it (UTF-8 when it is, else Windows-1252),
    in UTF-8."""
    try:
        data.decode("utf-8")
        return data
    except UnicodeDecodeError:
        pass
    return data.decode("latin-1").translate(CP1252_TABLE).encode()


def as_windows1252(data):
    """The same text with every letter that Windows-1252 holds in that code page
    (a source saved by an old editor); the rest as it was."""
    return data.decode("utf-8", errors="surrogateescape").encode("cp1252", errors="quillmar-keep")


class Inputs:
    def __init__(self, folder, scale):
        self.folder, self.scale = folder, scale
        folder.mkdir(parents=True, exist_ok=True)

    def file(self, name, make):
        path = self.folder / name
        if not path.exists():
            data = make()
            partial = path.with_suffix(path.suffix + ".part")
            partial.write_bytes(data)
            partial.rename(path)
        return path

    def size(self, megabytes):
        return int(megabytes * MB * self.scale)

    def real(self, language, megabytes):
        suffix = "h" if language == "c" else "pas"
        return self.file(f"{language}-{megabytes}mb.{suffix}",
                         lambda: concatenated(language, self.size(megabytes)))

    def derived(self, source, tag, change):
        return self.file(f"{source.stem}-{tag}{source.suffix}", lambda: change(source.read_bytes()))


def measure(command, output, stdin=None):
    """Seconds and peak resident kilobytes of one run. The peak is what
    /usr/bin/time saw of its child: a child of this script would count the
    script's own memory, which it shares until it starts the command."""
    for path in [] if output is None else output if isinstance(output, list) else [output]:
        pathlib.Path(path).unlink(missing_ok=True)
    # The writes of the runs before go to the disk first: GBs of them still in
    # flight slow this run's writes, whichever program it is.
    os.sync()
    with tempfile.NamedTemporaryFile("r") as report, \
            open(stdin, "rb") if stdin else open(os.devnull, "rb") as source:
        start = time.perf_counter()
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command,
                                stdin=source, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        seconds = time.perf_counter() - start
        if result.returncode != 0:
            sys.exit(f"failed ({result.returncode}): {' '.join(command)}\n"
                     + result.stderr.decode(errors="replace"))
        kilobytes = int(report.read().split()[-1])
    return seconds, kilobytes


def timed_in_turns(commands, runs):
    """Each (name, command, output, stdin) run in turn, runs times; the median
    time and the largest peak of each."""
    times = {name: [] for name, *_ in commands}
    peaks = {name: 0 for name, *_ in commands}
    for _ in range(runs):
        for name, command, output, stdin in commands:
            seconds, kilobytes = measure(command, output, stdin)
            times[name].append(seconds)
            peaks[name] = max(peaks[name], kilobytes)
    return {name: (statistics.median(t), peaks[name]) for name, t in times.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--large", action="store_true")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work", type=pathlib.Path, default=TOP / "build-real")
    args = parser.parse_args()
    scale = 0.1 if args.quick else 1.0
    convert = os.environ.get("QUILLMAR_CONVERT", str(TOP / "build/bin/quillmar-convert"))
    if not os.access(convert, os.X_OK):
        sys.exit(f"{convert} not found: build the project first (bash tools/bootstrap.sh build)")

    inputs = Inputs(args.work / ("quick" if args.quick else "full"), scale)
    out = str(args.work / "out.html")
    q = [convert, "-q", "-c", "-f", "html4.01"]

    def convert_to_file(source, *options):
        return q + list(options) + ["-o", out, str(source)]

    def cp(source):
        return ["cp", str(source), out]

    rows = []  # (kind, measured name, twin name, results)

    def mb(megabytes):
        size = megabytes * scale
        return f"{size / 1000:g} GB" if size >= 1000 else f"{size:g} MB"

    def compare(kind, commands):
        results = timed_in_turns(commands, args.runs)
        rows.append((kind, commands[0][0], commands[1][0], results))
        print_row(rows[-1], file=sys.stderr)

    # Real Delphi holds Windows-1252 letters; its twin is the same text in UTF-8.
    pas = inputs.real("delphi", 12)
    pas_1252 = inputs.derived(pas, "cp1252", as_windows1252)
    pas_utf8 = inputs.derived(pas_1252, "utf8", as_utf8)
    compare(f"{mb(12)} real Delphi, Windows-1252, code block",
            [("windows-1252", convert_to_file(pas_1252, "-l", "delphi"), out, None),
             ("UTF-8 twin", convert_to_file(pas_utf8, "-l", "delphi"), out, None),
             ("cp", cp(pas_1252), out, None)])

    # Real C with the odd Latin-1 byte of /usr/include.
    c100 = inputs.real("c", 100)
    c100_utf8 = inputs.derived(c100, "utf8", as_utf8)
    compare(f"{mb(100)} real C, one Latin-1 byte",
            [("as found", convert_to_file(c100, "-l", "c"), out, None),
             ("UTF-8 twin", convert_to_file(c100_utf8, "-l", "c"), out, None),
             ("cp", cp(c100), out, None)])

    c256 = inputs.real("c", 256)
    c256_lf = inputs.derived(c256, "utf8", as_utf8)
    c256_cr = inputs.derived(c256_lf, "cr", lambda d: d.replace(b"\r\n", b"\n").replace(b"\n", b"\r"))
    compare(f"{mb(256)} C, lone CR line ends",
            [("CR", convert_to_file(c256_cr, "-l", "c"), out, None),
             ("LF twin", convert_to_file(c256_lf, "-l", "c"), out, None),
             ("cp", cp(c256_cr), out, None)])

    c64 = inputs.derived(inputs.real("c", 64), "utf8", as_utf8)
    c64_line = inputs.derived(c64, "oneline", lambda d: d.replace(b"\r", b" ").replace(b"\n", b" "))
    compare(f"one {mb(64)} line, a file",
            [("one line", convert_to_file(c64_line, "-l", "c"), out, None),
             ("with breaks", convert_to_file(c64, "-l", "c"), out, None),
             ("cp", cp(c64_line), out, None)])
    compare(f"one {mb(64)} line, standard input",
            [("one line", q + ["-l", "c", "-o", out, "-"], out, c64_line),
             ("with breaks", q + ["-l", "c", "-o", out, "-"], out, c64),
             ("cp", ["cp", "/dev/stdin", out], out, c64_line)])

    compare(f"{mb(100)} C, line numbers",
            [("-n", convert_to_file(c100_utf8, "-l", "c", "-n"), out, None),
             ("without -n", convert_to_file(c100_utf8, "-l", "c"), out, None),
             ("cp", cp(c100_utf8), out, None)])

    c512 = inputs.derived(inputs.real("c", 512), "utf8", as_utf8)
    beside = str(c512.with_suffix(".html"))
    compare(f"{mb(512)} C, --beside",
            [("--beside", q + ["-l", "c", "--beside", str(c512)], beside, None),
             ("-o", convert_to_file(c512, "-l", "c"), out, None),
             ("cp", cp(c512), out, None)])

    c1 = inputs.derived(inputs.real("c", 1), "utf8", as_utf8)
    compare(f"{mb(1)} C, whole process",
            [("1 MB", convert_to_file(c1, "-l", "c"), out, None),
             ("cp", cp(c1), out, None)])

    if args.large:
        c1g = inputs.real("c", 1000)
        c1g_utf8 = inputs.derived(c1g, "utf8", as_utf8)
        compare(f"{mb(1000)} real C, one Latin-1 byte",
                [("as found", convert_to_file(c1g, "-l", "c"), out, None),
                 ("UTF-8 twin", convert_to_file(c1g_utf8, "-l", "c"), out, None),
                 ("cp", cp(c1g), out, None)])
        compare(f"{mb(1000)} C, line numbers",
                [("-n", convert_to_file(c1g_utf8, "-l", "c", "-n"), out, None),
                 ("without -n", convert_to_file(c1g_utf8, "-l", "c"), out, None),
                 ("cp", cp(c1g_utf8), out, None)])
        p1g = inputs.derived(inputs.real("delphi", 1000), "cp1252", as_windows1252)
        compare(f"{mb(1000)} real Delphi, Windows-1252, a page",
                [("page", q[:2] + ["-p", "-f", "html4.01", "-l", "delphi", "-o", out, str(p1g)], out, None),
                 ("code block", convert_to_file(p1g, "-l", "delphi"), out, None),
                 ("cp", cp(p1g), out, None)])

    pathlib.Path(out).unlink(missing_ok=True)
    pathlib.Path(beside).unlink(missing_ok=True)
    print(f"{args.runs} runs of each, in turns; median time; peak resident memory of any run; "
          f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} at the end")
    print()
    print("| input | run | time | x twin | x cp | peak |")
    print("|---|---|---:|---:|---:|---:|")
    for row in rows:
        print_row(row)


def print_row(row, file=sys.stdout):
    kind, measured, twin, results = row
    cp_time = results["cp"][0]
    for name, (seconds, kilobytes) in results.items():
        if name == "cp":
            continue
        against_twin = f"{seconds / results[twin][0]:.2f}" if name == measured and twin != "cp" else ""
        print(f"| {kind if name == measured else ''} | {name} | {seconds:.3f} s | {against_twin} | "
              f"{seconds / cp_time:.2f} | {kilobytes / 1024:.0f} MB |", file=file)


if __name__ == "__main__":
    main()
