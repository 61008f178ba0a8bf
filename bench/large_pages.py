# SPDX-License-Identifier: MIT
"""Weighs the 2 MB pages of the threads' buffer room: quillmar-convert on
generated C and Delphi, code-only HTML 4.01 to a file, with the kernel's
transparent huge pages as they are and turned off for the process
(PR_SET_THP_DISABLE, which a child inherits, so the room's advice asks for
nothing), in runs that take turns; medians.

    python3 bench/large_pages.py [--runs N] [--sizes MB,MB,...]

QUILLMAR_CONVERT names the binary (default build/bin/quillmar-convert).
"""

import argparse
import ctypes
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

TOP = pathlib.Path(__file__).resolve().parent.parent
PR_SET_THP_DISABLE = 41


def as_they_are():
    """Nothing: but both runs start the same way (a preexec function keeps
    subprocess from its faster start without one)."""


def without_large_pages():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_THP_DISABLE)")


def timed(command, output, preexec):
    pathlib.Path(output).unlink(missing_ok=True)
    start = time.perf_counter()
    subprocess.run(command, check=True, preexec_fn=preexec, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--sizes", default="12,100")
    args = parser.parse_args()
    convert = os.environ.get("QUILLMAR_CONVERT", str(TOP / "build/bin/quillmar-convert"))
    if not os.access(convert, os.X_OK):
        sys.exit(f"{convert} not found: build the project first (bash tools/bootstrap.sh build)")
    mode = pathlib.Path("/sys/kernel/mm/transparent_hugepage/enabled")
    print(f"transparent huge pages: {mode.read_text().strip() if mode.exists() else 'none'}")
    print("| source | with 2 MB pages | without | gain |")
    print("|---|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "out.html")
        for megabytes in (int(size) for size in args.sizes.split(",")):
            for language, suffix in (("c", "c"), ("delphi", "pas")):
                source = os.path.join(work, f"input.{suffix}")
                subprocess.run([sys.executable, str(TOP / "bench/generate_sources.py"), language,
                                str(megabytes * 1000 * 1000), source], check=True)
                command = [convert, "-q", "-c", "-f", "html4.01", "-o", out, source]
                with_pages, without = [], []
                for _ in range(args.runs):
                    with_pages.append(timed(command, out, as_they_are))
                    without.append(timed(command, out, without_large_pages))
                a, b = statistics.median(with_pages), statistics.median(without)
                print(f"| {megabytes} MB {language} | {a * 1000:.1f} ms | {b * 1000:.1f} ms "
                      f"| {(b / a - 1) * 100:.0f} % |", flush=True)


if __name__ == "__main__":
    main()
