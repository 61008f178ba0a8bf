#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times quillmar-convert, the other highlighters and cp on generated C and
# Delphi sources of 1 MiB to 1 GiB (code-only HTML written to a file, whole
# process, best of RUNS), writes the times to build-compare/results/scaling.csv
# and plots them, log against log, into docs/speed-scaling.png. A tool stops at
# the first size where a run takes longer than LIMIT seconds (or fails); the
# plot marks that size with a cross.
#   bash bench/scaling.sh [LIMIT_SECONDS] [RUNS]
# QUILLMAR_CONVERT=path uses that binary instead of building a Release one.
# SCALING_SIZES="1 4 16" sets the sizes in MiB; SCALING_DIR=folder keeps the
# inputs and outputs there (they need about 7 GB at 1 GiB), not in TMPDIR;
# SCALING_PLOT=file.png draws the plot elsewhere.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
limit=${1:-60}
runs=${2:-3}
read -r -a sizes <<<"${SCALING_SIZES:-1 4 16 64 256 1024}"
if ! [[ $limit =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ && ${#sizes[@]} -gt 0 ]] ||
  [[ " ${sizes[*]} " =~ \ [^1-9\ ] ]]; then
  echo "usage: bash bench/scaling.sh [LIMIT_SECONDS] [RUNS]; SCALING_SIZES: sizes in MiB" >&2
  exit 2
fi
results=$top/build-compare/results
csv=$results/scaling.csv
plot=${SCALING_PLOT:-$top/docs/speed-scaling.png}
mkdir -p "$results" "$(dirname "$plot")"

# shellcheck source=bench/peers.sh
source "$top/bench/peers.sh"
peers_setup "$top"

mkdir -p "${SCALING_DIR:-${TMPDIR:-/tmp}}"
work=$(mktemp -d "${SCALING_DIR:-${TMPDIR:-/tmp}}/quillmar-scaling.XXXXXX")
generators=()
cleanup() {
  local pid
  for pid in "${generators[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Every input at once, plus the largest output (up to 3.5 times its source)
# and some slack.
largest=0 total=0
for s in "${sizes[@]}"; do
  total=$((total + 2 * s))
  if ((s > largest)); then largest=$s; fi
done
need_mb=$((total + largest * 4 + 256))
free_mb=$(($(df -Pk "$work" | awk 'NR == 2 { print $4 }') / 1024))
if ((free_mb < need_mb)); then
  echo "scaling.sh: $work has $free_mb MB free, the run needs about $need_mb MB;" \
    "set SCALING_DIR to a folder with room" >&2
  exit 1
fi

# Each size once per language, all at the same time (the generator writes
# about 5 MB/s), before any timing starts.
for language in c delphi; do
  extension=c
  [ "$language" = c ] || extension=pas
  for s in "${sizes[@]}"; do
    python3 "$top/bench/generate_sources.py" "$language" $((s * 1024 * 1024)) \
      "$work/input-$s.$extension" &
    generators+=($!)
  done
done
echo "Generating ${#generators[@]} sources in $work ..." >&2
for pid in "${generators[@]}"; do wait "$pid"; done
generators=()

# run_once LINE: prints the nanoseconds of one run and returns its status
# (124 past the limit).
run_once() {
  local start end status=0
  start=$(date +%s%N)
  timeout --kill-after=5 "$limit" sh -c "exec $1" >/dev/null 2>"$work/stderr" || status=$?
  end=$(date +%s%N)
  echo $((end - start))
  return "$status"
}

# Other work on a shared machine shows in the load average and in the times.
load_start=$(cut -d' ' -f1 /proc/loadavg)
echo "language,tool,size_mib,bytes,seconds,status" >"$csv"
for language in c delphi; do
  extension=c
  [ "$language" = c ] || extension=pas
  declare -A stopped=()
  for s in "${sizes[@]}"; do
    input=$work/input-$s.$extension
    bytes=$(stat -c %s "$input")
    out=$work/out.html
    peer_commands "$language" "$input" "$out"
    for i in "${!peer_names[@]}"; do
      tool=${peer_names[$i]}
      [ -z "${stopped[$tool]:-}" ] || continue
      best="" status=ok
      for ((r = 0; r < runs; r++)); do
        rm -f "$out"
        code=0
        ns=$(run_once "${peer_lines[$i]}") || code=$?
        rm -f "$out"
        if ((code != 0)); then
          status=failed
          if ((code == 124 || code == 137)); then status=over-limit; fi
          best=$ns
          echo "  $tool stops at $s MiB of $language: $status (exit $code)" \
            "$(head -c 300 "$work/stderr" | tr '\n' ' ')" >&2
          stopped[$tool]=$s
          break
        fi
        if [ -z "$best" ] || ((ns < best)); then best=$ns; fi
        # A long run varies little against its length: once is enough.
        ((ns < 5000000000)) || break
      done
      seconds=$(awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }')
      echo "$language,$tool,$s,$bytes,$seconds,$status" >>"$csv"
      echo "  $language $s MiB $tool: $seconds s ($status)" >&2
    done
    rm -f "$input"
  done
  unset stopped
done

machine="$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
date=$(date -u '+%Y-%m-%d')
echo "Date: $date"
echo "Machine: $machine; load average $load_start at the start, $(cut -d' ' -f1 /proc/loadavg) at the end"
echo "Sizes: ${sizes[*]} MiB per language; code-only HTML to a file; best of $runs runs;" \
  "limit $limit s per run; highlight.js $hljs_version"
echo

# The table and the plot's gnuplot script, both from the CSV.
python3 - "$csv" "$work/plot.gp" "$plot" "$limit" "$date, $machine" <<'PY'
import csv, sys
from collections import OrderedDict
csv_path, script, png, limit, caption = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), sys.argv[5]
rows = list(csv.DictReader(open(csv_path)))
languages = OrderedDict([("c", "C"), ("delphi", "Delphi")])
tools = list(OrderedDict.fromkeys(r["tool"] for r in rows))
sizes = sorted({int(r["size_mib"]) for r in rows})

for language, name in languages.items():
    print(f"| {name}: seconds | " + " | ".join(f"{s} MiB" for s in sizes) + " |")
    print("|---|" + "---:|" * len(sizes))
    for tool in tools:
        cells = {int(r["size_mib"]): r for r in rows if r["tool"] == tool and r["language"] == language}
        out = []
        for s in sizes:
            r = cells.get(s)
            if r is None:
                out.append("")
            elif r["status"] == "ok":
                out.append(f"{float(r['seconds']):.3g}")
            else:
                out.append(f"> {limit:g}" if r["status"] == "over-limit" else "failed")
        print(f"| {tool} | " + " | ".join(out) + " |")
    print()

colours = ["#c0392b", "#2471a3", "#229954", "#7d3c98", "#d68910", "#616a6b", "#e91e63", "#a04000"]
gp = [f"set terminal pngcairo size 1400,620 font 'Sans,10'",
      f"set output '{png}'",
      "set logscale xy", "set grid", "set key top left horizontal maxrows 3 Left reverse opaque box",
      "set xlabel 'input size (MiB)'", "set ylabel 'seconds, whole process'",
      "set xtics (" + ", ".join(f"'{s}' {s}" for s in sizes) + ")",
      f"set xrange [{sizes[0] / 1.3}:{sizes[-1] * 1.3}]",
      f"set yrange [{min(float(r['seconds']) for r in rows) / 2}:{limit * 40}]",
      f"set multiplot layout 1,2 title 'Time against input size; a cross: the first size a tool "
      f"did not finish within {limit:g} s  ({caption})'"]
for language, name in languages.items():
    gp.append(f"set title '{name}'")
    plots = []
    for i, tool in enumerate(tools):
        done = [r for r in rows if r["tool"] == tool and r["language"] == language and r["status"] == "ok"]
        stop = [r for r in rows if r["tool"] == tool and r["language"] == language and r["status"] != "ok"]
        colour = colours[i % len(colours)]
        block = f"$d_{language}_{i}"
        title = f"title '{tool}'"
        if done:
            gp.append(f"{block} << EOD")
            gp += [f"{r['size_mib']} {r['seconds']}" for r in done]
            gp.append("EOD")
            plots.append(f"{block} using 1:2 with linespoints lw 2 pt 7 ps 0.8 lc rgb '{colour}' "
                         + title)
            title = "notitle"
        if stop:
            # Spread the crosses a little so that tools stopping at one size stay apart; a
            # dashed line leads to the cross from the last size the tool finished.
            x = int(stop[0]["size_mib"]) * (1 + 0.03 * (i - (len(tools) - 1) / 2))
            gp.append(f"$s_{language}_{i} << EOD")
            if done:
                gp.append(f"{done[-1]['size_mib']} {done[-1]['seconds']}")
            gp += [f"{x} {limit}", "EOD"]
            plots.append(f"$s_{language}_{i} using 1:2 with lines dt 2 lw 1.5 lc rgb '{colour}' notitle")
            plots.append(f"$s_{language}_{i} every ::{1 if done else 0} using 1:2 with points "
                         f"pt 2 ps 2 lw 2 lc rgb '{colour}' " + title)
    plots.append(f"{limit} with lines dt 3 lc rgb '#000000' title 'time limit'")
    gp.append("plot " + ", \\\n     ".join(plots))
gp.append("unset multiplot")
open(script, "w").write("\n".join(gp) + "\n")
PY
gnuplot "$work/plot.gp"
echo "CSV: $csv" >&2
echo "Plot: $plot" >&2
