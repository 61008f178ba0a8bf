#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times quillmar-convert against other highlighters and plain cp on the same
# generated C and Delphi inputs (12 MiB each unless told), code-only HTML
# written to a file, whole process, with hyperfine, and prints a table of
# times and ratios to quillmar-convert, to cp and to kate-syntax-highlighter.
#   bash bench/compare.sh [SIZE_MB] [RUNS]
# QUILLMAR_CONVERT=path uses that binary instead of building a Release one in
# build-compare/. The results (hyperfine's JSON) stay in build-compare/results/.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
size_mb=${1:-12}
runs=${2:-5}
if ! [[ $size_mb =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bash bench/compare.sh [SIZE_MB] [RUNS]" >&2
  exit 2
fi
results=$top/build-compare/results
mkdir -p "$results"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/peers.sh
source "$top/bench/peers.sh"
peers_setup "$top"

size=$((size_mb * 1024 * 1024))
python3 "$top/bench/generate_sources.py" c "$size" "$work/input.c"
python3 "$top/bench/generate_sources.py" delphi "$size" "$work/input.pas"

# quillmar-convert and cp take milliseconds and a shared machine's noise is of
# that order, so they run at least 30 times, in rounds of five that take turns
# (a spell of load then falls on both, not on whichever ran in it); the others
# RUNS times.
fast_runs=$((runs > 30 ? runs : 30))
rounds=$(((fast_runs + 4) / 5))
run_language() {
  local language=$1 input=$2 out=$work/out.html fast=() swapped=() slow=() i
  peer_commands "$language" "$input" "$out"
  for i in "${!peer_names[@]}"; do
    case ${peer_names[$i]} in
      quillmar-convert | cp)
        fast+=(-n "${peer_names[$i]}" "${peer_lines[$i]}")
        swapped=(-n "${peer_names[$i]}" "${peer_lines[$i]}" "${swapped[@]}")
        ;;
      *) slow+=(-n "${peer_names[$i]}" "${peer_lines[$i]}") ;;
    esac
  done
  # Every run writes a new file, as a conversion into a fresh folder would.
  for ((i = 0; i < rounds; i++)); do
    if ((i % 2 == 0)); then set -- "${fast[@]}"; else set -- "${swapped[@]}"; fi
    hyperfine --style basic --warmup 1 --runs 5 --prepare "rm -f $out" \
      --export-json "$work/round-$i.json" "$@" >&2
  done
  python3 - "$results/compare-$language-fast.json" "$work"/round-*.json <<'PY'
import json, statistics, sys
merged = {}
for name in sys.argv[2:]:
    with open(name) as f:
        for r in json.load(f)["results"]:
            merged.setdefault(r["command"], []).extend(r["times"])
results = [{"command": c, "mean": statistics.mean(t), "stddev": statistics.stdev(t),
            "median": statistics.median(t), "min": min(t), "max": max(t), "times": t}
           for c, t in merged.items()]
with open(sys.argv[1], "w") as f:
    json.dump({"results": results}, f, indent=1)
PY
  rm -f "$work"/round-*.json
  hyperfine --style basic --warmup 1 --runs "$runs" --prepare "rm -f $out" \
    --export-json "$results/compare-$language.json" "${slow[@]}" >&2
}

# Other work on a shared machine shows in the load average and in the times.
load_start=$(cut -d' ' -f1 /proc/loadavg)
run_language c "$work/input.c"
run_language delphi "$work/input.pas"
load_end=$(cut -d' ' -f1 /proc/loadavg)

echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //');" \
  "load average $load_start at the start, $load_end at the end"
echo "Input: ${size_mb} MiB of generated source per language; code-only HTML; mean of $runs runs" \
  "($((rounds * 5)) for quillmar-convert and cp, in turns of 5); highlight.js $hljs_version on node $(node --version)"
echo
python3 - "$results" "$size" <<'PY'
import json, sys
results, size = sys.argv[1], int(sys.argv[2])
languages = {"c": "C", "delphi": "Delphi"}
rows = {}
for language in languages:
    for part in ("-fast", ""):
        with open(f"{results}/compare-{language}{part}.json") as f:
            for r in json.load(f)["results"]:
                rows.setdefault(r["command"], {})[language] = r["mean"], r["stddev"] or 0.0

def mean(tool, language):
    return rows.get(tool, {}).get(language, (None,))[0]

header = ["tool"]
for name in languages.values():
    header += [f"{name}: mean time", f"{name}: MB/s", f"{name}: x quillmar", f"{name}: x cp",
               f"{name}: faster than kate"]
print("| " + " | ".join(header) + " |")
print("|---|" + "---:|" * (len(header) - 1))
for tool, by_language in rows.items():
    cells = [tool]
    for language in languages:
        if language not in by_language:
            cells += ["-"] * 5
            continue
        m, sd = by_language[language]
        kate = mean("kate-syntax-highlighter", language)
        cells += [f"{m * 1000:.1f} ms ± {sd * 1000:.1f}", f"{size / 1e6 / m:.1f}",
                  f"{m / mean('quillmar-convert', language):.2f}", f"{m / mean('cp', language):.2f}",
                  f"{kate / m:.2f}" if kate else "-"]
    print("| " + " | ".join(cells) + " |")

# The goals: at most 3 times the time of cp, at least 50 times faster than kate.
print()
print("x cp: the tool's time over that of cp; faster than kate: kate-syntax-highlighter's time "
      "over the tool's.")
for language, name in languages.items():
    q = mean("quillmar-convert", language)
    line = f"quillmar-convert, {name}: {q / mean('cp', language):.2f} x cp " \
           f"({'met' if q <= 3 * mean('cp', language) else 'not met'}: at most 3)"
    kate = mean("kate-syntax-highlighter", language)
    if kate:
        line += f", {kate / q:.1f} times faster than kate " \
                f"({'met' if kate >= 50 * q else 'not met'}: at least 50)"
    print(line + ".")
PY
