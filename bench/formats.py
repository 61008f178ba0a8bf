# SPDX-License-Identifier: MIT
"""Times each output format of quillmar-convert on 100 MB of real C and Delphi.

The sources are those of bench/real_inputs.py (the headers under /usr/include,
the Free Pascal sources), kept in its folder. Each format converts them to a
new file, in turns with the others, on all threads and on one (taskset to a
single core); the table gives the median time, the source's MB/s, the output's
size against the source's and the peak resident size.

    python3 bench/formats.py [--runs N] [--work DIR]

QUILLMAR_CONVERT names the binary (default build/bin/quillmar-convert).
"""

import argparse
import os
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import real_inputs  # noqa: E402

FORMATS = ["html4.01", "html5", "ansi", "ansi256", "latex", "rtf"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work", type=pathlib.Path, default=real_inputs.TOP / "build-real")
    args = parser.parse_args()
    convert = os.environ.get("QUILLMAR_CONVERT", str(real_inputs.TOP / "build/bin/quillmar-convert"))
    inputs = real_inputs.Inputs(args.work, 1.0)
    print("| source | format | threads | time | MB/s | output x source | peak |")
    print("|---|---|---|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory(dir=args.work) as scratch:
        output = os.path.join(scratch, "out")
        for language in ("c", "delphi"):
            source = inputs.real(language, 100)
            size = source.stat().st_size
            for threads in ("all", "one"):
                pin = [] if threads == "all" else ["taskset", "-c", "0"]
                commands = [(f, pin + [convert, "-f", f, "-o", output, str(source)], output, None)
                            for f in FORMATS]
                results = real_inputs.timed_in_turns(commands, args.runs)
                for f in FORMATS:
                    seconds, peak = results[f]
                    # The output of the format, for its size.
                    real_inputs.measure(commands[FORMATS.index(f)][1], None)
                    ratio = os.path.getsize(output) / size
                    print(f"| {size / real_inputs.MB:.0f} MB real {language} | {f} | {threads} | "
                          f"{seconds:.3f} s | {size / real_inputs.MB / seconds:.0f} | {ratio:.2f} | "
                          f"{peak // 1024} MB |", flush=True)


if __name__ == "__main__":
    main()
