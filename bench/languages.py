# SPDX-License-Identifier: MIT
"""Times quillmar-convert against the other highlighters, language by language,
on the real files of tests/lang/corpus.txt, and shows its memory as the input grows.

Each tool converts each file of a language to an HTML code block written to a
file, one process per file, whole process, as bench/peers.sh has them do for
C (kate-syntax-highlighter writes a whole page: it has no option for the block
alone). A file's time is the least of --rounds rounds, which take turns file by
file and tool by tool, so that a spell of load falls on all of them; a
language's time is the sum over its files. A tool that lacks a language is
shown as "-"; cp of the same files is the floor. A file a tool fails on
(exit status, no output, too long) is named under the table and left out of
that tool's sum, and its speed-up is taken over the files it did convert.

The memory table converts the corpus files of a language, one after another
and repeated, at 1, 10 and 100 MB (--memory-mb), and gives the peak resident size that
/usr/bin/time saw, for quillmar-convert and (up to --pygments-mb) pygmentize.

    taskset -c 0-3 /usr/bin/python3 bench/languages.py [--lang ID,ID] [--rounds N]
        [--memory-lang ID,ID|none] [--memory-mb MB,MB] [--pygments-mb MB]

The peers are installed and quillmar-convert built (Release, build-compare/)
by bench/peers.sh's peers_setup; QUILLMAR_CONVERT=path uses that binary. The
generated inputs are kept in build-languages/.
"""

import argparse
import os
import pathlib
import shlex
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TOP = pathlib.Path(__file__).resolve().parent.parent
CORPUS = TOP / "tests/lang/corpus.txt"
MB = 1000 * 1000

PEERS = ["pygmentize", "kate-syntax-highlighter", "source-highlight", "highlight", "highlight.js"]

# Each peer's name for a language of the corpus (its definition's id); None: the
# peer has none. A .desktop file is an INI file to the tools without a grammar
# of its own. kate's are its --list names, source-highlight's its --lang-list,
# highlight's its --list-scripts=langs, highlight.js's its grammars' files.
NAMES = {
    #          pygmentize    kate            source-highlight  highlight  highlight.js
    "cmake":    ("cmake",      "CMake",        None,            "cmake",   "cmake"),
    "css":      ("css",        "CSS",          "css",           "css",     "css"),
    "desktop":  ("ini",        ".desktop",     "desktop",       "ini",     "ini"),
    "diff":     ("diff",       "Diff",         "diff",          "diff",    "diff"),
    "go":       ("go",         "Go",           "go",            "go",      "go"),
    "html":     ("html",       "HTML",         "html",          "html",    "xml"),
    "ini":      ("ini",        "INI Files",    "ini",           "ini",     "ini"),
    "java":     ("java",       "Java",         "java",          "java",    "java"),
    "js":       ("javascript", "JavaScript",   "javascript",    "js",      "javascript"),
    "json":     ("json",       "JSON",         "json",          "json",    "json"),
    "lua":      ("lua",        "Lua",          "lua",           "lua",     "lua"),
    "makefile": ("make",       "Makefile",     "makefile",      "make",    "makefile"),
    "perl":     ("perl",       "Perl",         "perl",          "perl",    "perl"),
    "python3":  ("python",     "Python",       "python",        "python",  "python"),
    "ruby":     ("ruby",       "Ruby",         "ruby",          "ruby",    "ruby"),
    "rust":     ("rust",       "Rust",         "rs",            "rs",      "rust"),
    "sh":       ("bash",       "Bash",         "sh",            "bash",    "bash"),
    "sql":      ("sql",        "SQL",          "sql",           "sql",     "sql"),
    "xml":      ("xml",        "XML",          "xml",           "xml",     "xml"),
    "yaml":     ("yaml",       "YAML",         None,            "yaml",    "yaml"),
}



def corpus():
    """{language: [paths]} in the order of the corpus file."""
    files = {}
    for line in CORPUS.read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        language, path = line.split(None, 1)
        files.setdefault(language, []).append(CORPUS.parent / path)
    return files


def setup_peers():
    """peers_setup of bench/peers.sh, its chatter on stderr; the tools' paths."""
    script = ('source "$1/bench/peers.sh" && peers_setup "$1" >&2 && '
              'printf "%s\\n" "$quillmar" "$kate" "$pygmentize" "$NODE_PATH" "$hljs_version"')
    result = subprocess.run(["bash", "-c", script, "bash", str(TOP)], stdout=subprocess.PIPE,
                            text=True, env=dict(os.environ))
    if result.returncode != 0:
        sys.exit(f"bench/peers.sh's setup failed ({result.returncode})")
    quillmar, kate, pygmentize, node_path, hljs_version = result.stdout.splitlines()[-5:]
    os.environ["NODE_PATH"] = node_path
    return {"quillmar": quillmar, "kate": kate or None, "pygmentize": pygmentize,
            "hljs_version": hljs_version}


def command(tools, tool, language, source, out):
    """The command line of one conversion, or None when the tool lacks the language."""
    if tool == "quillmar-convert":
        return [tools["quillmar"], "-q", "-c", "-f", "html5", "-l", language, "-o", out, source]
    if tool == "cp":
        return ["cp", source, out]
    name = NAMES[language][PEERS.index(tool)]
    if name is None:
        return None
    if tool == "pygmentize":
        return [tools["pygmentize"], "-l", name, "-f", "html", "-o", out, source]
    if tool == "kate-syntax-highlighter":
        return None if tools["kate"] is None else [tools["kate"], "-s", name, "-o", out, source]
    if tool == "source-highlight":
        return ["source-highlight", "-s", name, "-f", "html", "-i", source, "-o", out]
    if tool == "highlight":
        return ["highlight", "-O", "html", "--fragment", "-S", name, "-i", source, "-o", out]
    return ["node", str(TOP / "bench/highlightjs.js"), name, source, out]


def run_once(argv, out, timeout, peak=False):
    """(seconds, peak kilobytes or None, failure text or None) of one run into a
    new output file."""
    pathlib.Path(out).unlink(missing_ok=True)
    with tempfile.TemporaryFile() as errors, tempfile.NamedTemporaryFile("r") as report:
        if peak:
            # The peak of /usr/bin/time's child alone: a child of this script
            # would count the script's memory, which it shares until it runs.
            argv = ["/usr/bin/time", "-f", "%M", "-o", report.name] + argv
        start = time.perf_counter()
        try:
            process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=errors)
        except OSError as error:
            return 0.0, None, f"could not start: {error}"
        # Popen.wait with a timeout polls at growing intervals, which would
        # round the times up; a blocking wait returns as the process ends.
        timer = threading.Timer(timeout, process.kill)
        timer.start()
        status = process.wait()
        seconds = time.perf_counter() - start
        timer.cancel()
        if seconds >= timeout:
            return seconds, None, f"more than {timeout:g} s"
        kilobytes = None
        if peak:
            text = report.read().split()
            kilobytes = int(text[-1]) if text and text[-1].isdigit() else None
        if status != 0:
            errors.seek(0)
            lines = errors.read().decode(errors="replace").strip().splitlines()
            return seconds, kilobytes, f"exit status {status}" + (f": {lines[-1][:100]}" if lines else "")
        if not os.path.exists(out) or os.path.getsize(out) == 0:
            return seconds, kilobytes, "no output"
        return seconds, kilobytes, None


def time_languages(tools, files, languages, rounds, timeout, scratch):
    """{language: {tool: {path: least seconds}}} and the failures [(language, tool, path, text)]."""
    all_tools = ["quillmar-convert"] + PEERS + ["cp"]
    out = os.path.join(scratch, "out.html")
    best, failures = {}, {}
    for language in languages:
        best[language] = {tool: {} for tool in all_tools}
        for round_number in range(rounds):
            for path in files[language]:
                # Each round starts with another tool, so none always runs first.
                order = all_tools[round_number % len(all_tools):] + all_tools[:round_number % len(all_tools)]
                for tool in order:
                    key = (language, tool, path)
                    if key in failures:
                        continue
                    argv = command(tools, tool, language, str(path), out)
                    if argv is None:
                        continue
                    seconds, _, failure = run_once(argv, out, timeout)
                    if failure:
                        failures[key] = failure
                        best[language][tool].pop(path, None)
                        continue
                    times = best[language][tool]
                    times[path] = min(times.get(path, seconds), seconds)
        done = best[language]["quillmar-convert"]
        print(f"{language}: {len(files[language])} files, quillmar-convert "
              f"{sum(done.values()) * 1000:.0f} ms", file=sys.stderr, flush=True)
    return best, [(lang, tool, path, text) for (lang, tool, path), text in failures.items()]


def print_times(tools, files, languages, best, failures, rounds):
    header = ["language", "files", "KB", "quillmar-convert ms"]
    for peer in PEERS:
        header += [f"{peer} ms", "×"]
    header.append("cp ms")
    print("| " + " | ".join(header) + " |")
    print("|---|" + "---:|" * (len(header) - 1))
    failed = {(lang, tool) for lang, tool, _, _ in failures}
    totals = {tool: [0.0, 0.0] for tool in PEERS}  # the peer's seconds, quillmar-convert's on the same files
    quillmar_total = kilobytes_total = files_total = cp_total = 0
    for language in languages:
        paths = files[language]
        kilobytes = sum(p.stat().st_size for p in paths) / 1000
        q = best[language]["quillmar-convert"]
        q_sum = sum(q.values())
        mark = "*" if (language, "quillmar-convert") in failed else ""
        cells = [language, str(len(paths)), f"{kilobytes:.0f}", f"{q_sum * 1000:.0f}{mark}"]
        quillmar_total += q_sum
        kilobytes_total += kilobytes
        files_total += len(paths)
        for peer in PEERS:
            times = best[language][peer]
            if command(tools, peer, language, "x", "y") is None:
                cells += ["-", "-"]
                continue
            if not times:
                cells += ["failed", "-"]
                continue
            both = [p for p in times if p in q]
            peer_sum = sum(times[p] for p in both)
            q_same = sum(q[p] for p in both)
            totals[peer][0] += peer_sum
            totals[peer][1] += q_same
            mark = "*" if (language, peer) in failed else ""
            cells += [f"{peer_sum * 1000:.0f}{mark}", f"{peer_sum / q_same:.1f}×"]
        cells.append(f"{sum(best[language]['cp'].values()) * 1000:.0f}")
        cp_total += sum(best[language]["cp"].values())
        print("| " + " | ".join(cells) + " |")
    if len(languages) > 1:
        cells = ["all", str(files_total), f"{kilobytes_total:.0f}", f"{quillmar_total * 1000:.0f}"]
        for peer in PEERS:
            peer_sum, q_same = totals[peer]
            cells += [f"{peer_sum * 1000:.0f}", f"{peer_sum / q_same:.1f}×"] if q_same else ["-", "-"]
        cells.append(f"{cp_total * 1000:.0f}")
        print("| " + " | ".join(f"**{c}**" for c in cells) + " |")
    print()
    print(f"Whole process, one per file, the least of {rounds} rounds per file, summed over the "
          "language's files; × is the peer's time over quillmar-convert's on the files both "
          "converted (the \"all\" row: over the languages the peer has). \"-\": the peer has no "
          "grammar for the language. cp of the same files is the floor of a process per file. * marks a sum that leaves out files the tool failed on:")
    print()
    if failures:
        for language, tool, path, text in sorted(failures, key=lambda f: (f[0], f[1], str(f[2]))):
            print(f"- {tool}, {language}: {path}: {text}")
    else:
        print("- none failed.")


def generated(folder, language, paths, megabytes):
    """megabytes of the language's corpus files one after another, repeated,
    cut at a line end; kept in folder for the next run."""
    suffix = paths[0].suffix or ".txt"
    target = folder / f"{language}-{megabytes}mb{suffix}"
    if target.exists():
        return target
    size = megabytes * MB
    out = bytearray()
    while len(out) < size:
        for path in paths:
            data = path.read_bytes()
            out += data if data.endswith(b"\n") else data + b"\n"
            if len(out) >= size:
                break
    cut = out.rfind(b"\n", 0, size)
    partial = target.with_suffix(target.suffix + ".part")
    partial.write_bytes(out[: cut + 1])
    partial.rename(target)
    return target


def anonymous_peak(argv, out):
    """The largest anonymous resident size (RssAnon) seen of one run, looked at
    every few milliseconds, in kilobytes: the memory of the program's own, apart
    from the pages of the source file it maps, which the system takes back
    whenever it needs them."""
    pathlib.Path(out).unlink(missing_ok=True)
    process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    largest = 0
    while process.poll() is None:
        try:
            with open(f"/proc/{process.pid}/status") as status:
                for line in status:
                    if line.startswith("RssAnon:"):
                        largest = max(largest, int(line.split()[1]))
        except OSError:
            pass
        time.sleep(0.002)
    return largest


def print_memory(tools, files, languages, sizes, rounds, pygments_mb, timeout, work):
    print("| language | input | quillmar-convert time | quillmar-convert peak | of it anonymous | "
          "pygmentize time | pygmentize peak |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    out = str(work / "out.html")
    for language in languages:
        for megabytes in sizes:
            source = generated(work, language, files[language], megabytes)
            size = source.stat().st_size
            cells = [language, f"{size / MB:.0f} MB"]
            for tool, runs, limit in (("quillmar-convert", rounds, None), ("pygmentize", 1, pygments_mb)):
                if limit is not None and megabytes > limit:
                    cells += ["skipped", "-"]
                    continue
                argv = command(tools, tool, language, str(source), out)
                seconds, peaks, failure = [], [], None
                for _ in range(runs):
                    s, kilobytes, failure = run_once(argv, out, timeout, peak=True)
                    if failure:
                        break
                    seconds.append(s)
                    peaks.append(kilobytes or 0)
                if failure:
                    cells += [failure, "-"]
                else:
                    cells += [f"{statistics.median(seconds):.3f} s", f"{max(peaks) / 1000:.1f} MB"]
                if tool == "quillmar-convert":
                    cells.append("-" if failure else f"{anonymous_peak(argv, out) / 1000:.1f} MB")
            print("| " + " | ".join(cells) + " |", flush=True)
            pathlib.Path(out).unlink(missing_ok=True)
    print()
    print(f"Peak resident size (/usr/bin/time %M) of one conversion into a file, the mapped "
          f"source's pages in it; quillmar-convert's time the median of {rounds} runs and its peak "
          f"the largest, \"of it anonymous\" the largest RssAnon seen in one more run; "
          f"pygmentize one run, up to {pygments_mb} MB.")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lang", help="languages of the corpus, by id, separated by commas (default: all)")
    parser.add_argument("--rounds", type=int, default=5, help="rounds per file (default 5)")
    parser.add_argument("--memory-lang", default="python3,sh",
                        help="languages of the memory table (default python3,sh; none: no table)")
    parser.add_argument("--memory-mb", default="1,10,100",
                        help="the sizes of the memory table's inputs in MB (default 1,10,100)")
    parser.add_argument("--pygments-mb", type=int, default=10,
                        help="the largest input pygmentize is given in the memory table (default 10)")
    parser.add_argument("--timeout", type=float, default=120, help="seconds a run may take (default 120)")
    parser.add_argument("--work", type=pathlib.Path, default=TOP / "build-languages")
    args = parser.parse_args()
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    try:
        sizes = [int(mb) for mb in args.memory_mb.split(",")]
    except ValueError:
        parser.error("--memory-mb takes whole numbers separated by commas")

    files = corpus()
    languages = list(files) if not args.lang else args.lang.split(",")
    memory_languages = [] if args.memory_lang == "none" else args.memory_lang.split(",")
    for language in languages + memory_languages:
        if language not in files:
            parser.error(f"{language}: not a language of {CORPUS.relative_to(TOP)} "
                         f"({', '.join(files)})")
        if language not in NAMES:
            parser.error(f"{language}: no peers' names for it in bench/languages.py")

    tools = setup_peers()
    args.work.mkdir(parents=True, exist_ok=True)
    cpus = sorted(os.sched_getaffinity(0))
    load_start = os.getloadavg()[0]
    with tempfile.TemporaryDirectory(dir=args.work) as scratch:
        best, failures = time_languages(tools, files, languages, args.rounds, args.timeout, scratch)
    load_end = os.getloadavg()[0]

    def version(argv):
        try:
            text = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  text=True).stdout.strip().splitlines()
        except OSError:
            return "?"
        return next((line for line in text if line.strip()), "?").strip()

    print(f"Date: {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}")
    model = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                  if line.startswith("model name")), "?")
    print(f"Machine: {model}; run on cores {','.join(map(str, cpus))}; load average "
          f"{load_start:.2f} at the start, {load_end:.2f} at the end")
    print(f"Tools: quillmar-convert {shlex.quote(tools['quillmar'])}; "
          f"{version([tools['pygmentize'], '-V'])}; "
          f"{version([tools['kate'], '--version']) if tools['kate'] else 'no kate-syntax-highlighter'}; "
          f"{version(['source-highlight', '--version'])}; {version(['highlight', '--version'])}; "
          f"highlight.js {tools['hljs_version']} on node {version(['node', '--version'])}")
    print()
    print_times(tools, files, languages, best, failures, args.rounds)
    if memory_languages:
        print()
        print_memory(tools, files, memory_languages, sizes, args.rounds, args.pygments_mb, args.timeout, args.work)


if __name__ == "__main__":
    main()
