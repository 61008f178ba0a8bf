#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang into a build folder and runs each for a
# while, starting from the seeds in fuzz/corpus/<target>/. Prints the
# executions each target reached; fails when any target finds a crash, a
# leak, a hang or a broken property (the input is kept in <build>/fuzz-findings/).
#   bash fuzz/run.sh [build folder] [seconds per target]
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build-fuzz}
seconds=${2:-30}
mkdir -p "$build"
build=$(cd "$build" && pwd)
targets=(c_highlighter pascal_highlighter formatter strict_int settings source_file word_table
  page_text pieces text_formats definitions)

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLMAR_BUILD_FUZZ=ON -DQUILLMAR_BUILD_APP=OFF -DQUILLMAR_BUILD_TESTS=OFF \
  -DQUILLMAR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target quillmar_fuzz

# New inputs go to a work corpus in the build folder; the seeds stay as they are.
findings=$build/fuzz-findings
mkdir -p "$findings"
jobs=$(nproc)
running=0
for target in "${targets[@]}"; do
  corpus=$build/fuzz-corpus/$target
  mkdir -p "$corpus"
  max_len=4096
  [ "$target" = settings ] && max_len=8192  # room for a value past the 2,047-byte cut
  (
    cd "$findings"
    # A finding ends the fuzzer with a failure: keep its status, not set -e's exit.
    status=0
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$corpus" "$top/fuzz/corpus/$target" >"$findings/$target.log" 2>&1 || status=$?
    echo "$status" >"$findings/$target.status"
  ) &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

found=0
for target in "${targets[@]}"; do
  status=$(cat "$findings/$target.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$findings/$target.log")
  if [ "$status" -eq 0 ]; then
    printf 'fuzz %-20s %12s executions in %ss, nothing found\n' "$target" "${runs:-?}" "$seconds"
  else
    found=$((found + 1))
    printf 'fuzz %-20s FOUND A FAULT (exit %s); log: %s\n' "$target" "$status" \
      "$findings/$target.log"
    grep -E 'property violated|ERROR:|SUMMARY|Test unit written' "$findings/$target.log" |
      head -20 || true
  fi
done
echo "fuzz: $((${#targets[@]} - found)) passed, $found failed"
[ "$found" -eq 0 ]
