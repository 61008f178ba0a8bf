# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2034  # the variables set here are for the caller
# Sourced by compare.sh and scaling.sh: installs the other highlighters,
# builds a Release quillmar-convert unless QUILLMAR_CONVERT names one, and
# gives the command line of each tool for one conversion.
#   peers_setup TOP           sets quillmar, kate, pygmentize, hljs_version
#   peer_commands LANGUAGE INPUT OUTPUT
#                             sets peer_names and peer_lines (c or delphi)

peers_setup() {
  local top=$1 packages missing=() p
  packages=(cmake ninja-build g++ python3 hyperfine libkf5syntaxhighlighting-tools highlight
    source-highlight python3-pygments gnuplot-nox)
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # A node from elsewhere may bring its own npm, which Debian's npm conflicts with.
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
  if ((${#missing[@]})); then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi

  # highlight.js from the npm registry, kept in the build folder, not the repo.
  local node_dir=$top/build-compare/node
  if [ ! -f "$node_dir/node_modules/highlight.js/package.json" ]; then
    mkdir -p "$node_dir"
    npm install --prefix "$node_dir" --no-audit --no-fund --loglevel=error 'highlight.js@11' >&2
  fi
  export NODE_PATH=$node_dir/node_modules
  hljs_version=$(node -p 'require("highlight.js/package.json").version')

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
  peers_top=$top
}

# Code-only HTML written to a file by each tool (kate writes a whole page: it
# has no option for the code block alone); cp of the source is the floor.
peer_commands() {
  local language=$1 input=$2 out=$3 kate_syntax highlight_syntax source_syntax pygments_lexer
  local q_language hljs_language
  if [ "$language" = c ]; then
    kate_syntax=C highlight_syntax=c source_syntax=c pygments_lexer=c q_language=c hljs_language=c
  else
    kate_syntax=Pascal highlight_syntax=pas source_syntax=pascal pygments_lexer=delphi
    q_language=delphi hljs_language=delphi
  fi
  peer_names=(quillmar-convert highlight source-highlight pygmentize highlight.js cp)
  peer_lines=(
    "$quillmar -q -c -f html4.01 -l $q_language -o $out $input"
    "highlight -O html --fragment -S $highlight_syntax -i $input -o $out"
    "source-highlight -s $source_syntax -f html -i $input -o $out"
    "$pygmentize -l $pygments_lexer -f html -o $out $input"
    "node $peers_top/bench/highlightjs.js $hljs_language $input $out"
    "cp $input $out"
  )
  if [ -n "$kate" ]; then
    peer_names+=(kate-syntax-highlighter)
    peer_lines+=("$kate -s $kate_syntax -o $out $input")
  fi
}
