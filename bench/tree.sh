#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Converts a tree of thousands of generated C and Delphi files with
# --beside -j N for N = 1, 2, 4, ... and the core count, and prints the
# throughput of each, to show how the batch scales.
#   bash bench/tree.sh [FILES] [RUNS]
# QUILLMAR_CONVERT=path uses that binary instead of building a Release one.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
files=${1:-4000}
runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

quillmar=${QUILLMAR_CONVERT:-}
if [ -z "$quillmar" ]; then
  cmake -S "$top" -B "$top/build-compare" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUILLMAR_BUILD_APP=OFF -DQUILLMAR_BUILD_TESTS=OFF -DQUILLMAR_BUILD_BENCH=OFF >/dev/null
  cmake --build "$top/build-compare" --target quillmar-convert >/dev/null
  quillmar=$top/build-compare/bin/quillmar-convert
fi

# Files of 4 to 64 KiB in folders of 100, a third of them Delphi.
python3 - "$work/tree" "$files" "$top/bench" <<'PY'
import os, random, sys
sys.path.insert(0, sys.argv[3])
from generate_sources import generate
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(5)
for i in range(count):
    folder = os.path.join(root, f"d{i // 100:03d}")
    os.makedirs(folder, exist_ok=True)
    language = "delphi" if i % 3 == 0 else "c"
    name = f"f{i:05d}." + ("pas" if language == "delphi" else "c")
    with open(os.path.join(folder, name), "w", newline="") as f:
        f.write(generate(language, rng.randint(4096, 65536), i))
PY
mapfile -t list < <(find "$work/tree" -type f \( -name '*.c' -o -name '*.pas' \) | sort)
bytes=$(cat "${list[@]}" | wc -c)

cores=$(nproc)
jobs=()
for ((n = 1; n < cores; n *= 2)); do jobs+=("$n"); done
jobs+=("$cores")

echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $cores cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "Tree: $files files, $((bytes / 1024 / 1024)) MiB; code-only HTML4.01; best of $runs runs"
echo
echo "| -j | seconds | files/s | MB/s | speed-up |"
echo "|---:|---:|---:|---:|---:|"
first=""
for n in "${jobs[@]}"; do
  best=""
  for ((r = 0; r < runs; r++)); do
    find "$work/tree" -name '*.html' -delete
    start=$(date +%s%N)
    "$quillmar" -q -b -c -f html4.01 -j "$n" "${list[@]}"
    end=$(date +%s%N)
    t=$((end - start))
    if [ -z "$best" ] || ((t < best)); then best=$t; fi
  done
  [ -n "$first" ] || first=$best
  awk -v n="$n" -v ns="$best" -v files="$files" -v bytes="$bytes" -v first="$first" 'BEGIN {
    s = ns / 1e9
    printf "| %d | %.3f | %.0f | %.1f | %.2f |\n", n, s, files / s, bytes / 1e6 / s, first / ns
  }'
done
