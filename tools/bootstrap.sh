#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what Quillmar needs on Debian 12 or later, builds it (benchmarks
# too), then starts the window program ("run", the default), runs every test
# ("test") or stops there ("build"). "run" installs what building and running
# need; "test" and "build" also the checkers and peers the tests run (the
# validators, Xvfb, xclip, clang's fuzzing runtime, the Nu Html Checker).
# Arguments after the build folder go to CMake.
#   bash tools/bootstrap.sh [run|test|build] [build folder] [cmake options...]
set -euo pipefail

mode=${1:-run}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${2:-$top/build}
shift $(($# < 2 ? $# : 2))

# What the build and the window need; the desktop's language definitions
# for the languages beyond C/C++ and Delphi.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libxcb1-dev libgtest-dev libgmock-dev
  libbenchmark-dev qt6-qpa-plugins fonts-dejavu-core fonts-ipafont-gothic libpcre2-dev
  libgtksourceview-5-common)
# What the tests run besides: validators, a display of their own, peers on the
# clipboard, the fuzzers' compiler, the package's own checks, the desktop's
# highlighting component that the definitions' engine is compared with.
test_packages=(libxml2-utils w3c-sgml-lib opensp xvfb xauth clang desktop-file-utils appstream
  dpkg-dev lintian man-db xclip python3-xlib aha texlive-latex-base poppler-utils python3-gi
  gir1.2-gtksource-5)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
updated=false
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if ! $updated; then
    $sudo apt-get update
    updated=true
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

install_missing "${packages[@]}"

install_test_tools() {
  install_missing "${test_packages[@]}"
  # libFuzzer and the sanitizer runtimes come in the runtime package of the
  # installed clang's own version.
  local clang_major
  clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
  if [ -n "$clang_major" ]; then
    install_missing "libclang-rt-$clang_major-dev"
  fi

  # npm and a Java runtime for the Nu Html Checker, from Debian unless the
  # machine has its own (a Node.js of its own brings npm and conflicts with
  # Debian's npm package).
  command -v npm >/dev/null || install_missing npm
  command -v java >/dev/null || install_missing default-jre-headless
  # LibreOffice reads the RTF results; any of its packages will do.
  command -v soffice >/dev/null || install_missing libreoffice-writer-nogui

  # The Nu Html Checker, which the HTML5 validation test runs, from the npm
  # registry into the build folder (where the test looks for it), not into the
  # source tree. Its install script, which would fetch a Java runtime, is not
  # run: Debian's is used.
  local vnu_version=26.10.12
  local vnu_folder=$build/tools/vnu
  if [ ! -f "$vnu_folder/node_modules/vnu-jar/build/dist/vnu.jar" ] ||
    ! grep -q "\"version\": \"$vnu_version\"" "$vnu_folder/node_modules/vnu-jar/package.json"; then
    mkdir -p "$vnu_folder"
    npm install --prefix "$vnu_folder" --no-save --no-audit --no-fund --ignore-scripts \
      "vnu-jar@$vnu_version"
  fi
}
[ "$mode" = run ] || install_test_tools

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMAR_BUILD_BENCH=ON "$@"
cmake --build "$build"

case "$mode" in
  run)
    if [ -x "$build/bin/quillmar" ]; then
      exec "$build/bin/quillmar"
    else
      echo "Built; the window program is not part of this build yet." >&2
    fi
    ;;
  test)
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
    ;;
  build) ;;
  *)
    echo "usage: bash tools/bootstrap.sh [run|test|build] [build folder] [cmake options...]" >&2
    exit 2
    ;;
esac
