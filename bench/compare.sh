#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times quillmar-convert against other highlighters and plain cp on the same
# generated multi-MB C and Delphi inputs, code-only HTML, with hyperfine, and
# prints a table of times and ratios to quillmar-convert.
#   bash bench/compare.sh [SIZE_MB] [RUNS]
# QUILLMAR_CONVERT=path uses that binary instead of building a Release one in
# build-compare/. The results (markdown and JSON) stay in build-compare/results/.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
size_mb=${1:-4}
runs=${2:-5}
results=$top/build-compare/results
mkdir -p "$results"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

packages=(cmake ninja-build g++ python3 hyperfine libkf5syntaxhighlighting-tools highlight
  source-highlight python3-pygments)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

quillmar=${QUILLMAR_CONVERT:-}
if [ -z "$quillmar" ]; then
  cmake -S "$top" -B "$top/build-compare" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUILLMAR_BUILD_APP=OFF -DQUILLMAR_BUILD_TESTS=OFF -DQUILLMAR_BUILD_BENCH=OFF >/dev/null
  cmake --build "$top/build-compare" --target quillmar-convert >/dev/null
  quillmar=$top/build-compare/bin/quillmar-convert
fi

# The KDE tool has had two names; Debian's own pygmentize, not one a Python
# environment may put first on PATH.
kate=$(command -v kate-syntax-highlighter || command -v ksyntaxhighlighter5 || true)
pygmentize=/usr/bin/pygmentize
[ -x "$pygmentize" ] || pygmentize=$(command -v pygmentize)

size=$((size_mb * 1024 * 1024))
python3 "$top/bench/generate_sources.py" c "$size" "$work/input.c"
python3 "$top/bench/generate_sources.py" delphi "$size" "$work/input.pas"

# name, then the command for each language (kate writes a whole page: it has
# no option for the code block alone).
run_language() {
  local language=$1 input=$2 kate_syntax highlight_syntax source_syntax pygments_lexer q_language
  if [ "$language" = c ]; then
    kate_syntax=C highlight_syntax=c source_syntax=c pygments_lexer=c q_language=c
  else
    kate_syntax=Pascal highlight_syntax=pas source_syntax=pascal pygments_lexer=delphi
    q_language=delphi
  fi
  local out=$work/out.html
  local commands=(
    -n quillmar-convert "$quillmar -q -c -f html4.01 -l $q_language -o $out $input"
    -n highlight "highlight -O html --fragment -S $highlight_syntax -i $input -o $out"
    -n source-highlight "source-highlight -s $source_syntax -f html -i $input -o $out"
    -n pygmentize "$pygmentize -l $pygments_lexer -f html -o $out $input"
    -n cp "cp $input $out"
  )
  [ -n "$kate" ] && commands+=(-n kate-syntax-highlighter "$kate -s $kate_syntax -o $out $input")
  hyperfine --style basic --warmup 1 --runs "$runs" \
    --export-markdown "$results/compare-$language.md" --export-json "$results/compare-$language.json" \
    "${commands[@]}" >&2
}

run_language c "$work/input.c"
run_language delphi "$work/input.pas"

echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "Input: ${size_mb} MiB of generated source per language; code-only HTML; $runs runs each"
echo
python3 - "$results" "$size" <<'PY'
import json, sys
results, size = sys.argv[1], int(sys.argv[2])
rows = {}
for language in ("c", "delphi"):
    with open(f"{results}/compare-{language}.json") as f:
        for r in json.load(f)["results"]:
            rows.setdefault(r["command"], {})[language] = r
base = rows["quillmar-convert"]
print("| tool | C: mean time | C: MB/s | C: x quillmar | Delphi: mean time | Delphi: MB/s | Delphi: x quillmar |")
print("|---|---:|---:|---:|---:|---:|---:|")
for name, by_language in rows.items():
    cells = [name]
    for language in ("c", "delphi"):
        r = by_language.get(language)
        if r is None:
            cells += ["-", "-", "-"]
            continue
        mean, sd = r["mean"], r["stddev"] or 0.0
        cells += [f"{mean * 1000:.1f} ms ± {sd * 1000:.1f}", f"{size / 1e6 / mean:.1f}",
                  f"{mean / base[language]['mean']:.2f}"]
    print("| " + " | ".join(cells) + " |")
PY
