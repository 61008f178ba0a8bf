#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what Quillmar needs on Debian 12, builds it, then starts the window
# program ("run", the default) or runs every test ("test").
#   bash tools/bootstrap.sh [run|test] [build folder]
set -euo pipefail

mode=${1:-run}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${2:-$top/build}

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-utils w3c-sgml-lib opensp xvfb xauth qt6-qpa-plugins fonts-dejavu-core fonts-ipafont-gothic
  clang libclang-rt-14-dev desktop-file-utils appstream dpkg-dev man-db)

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

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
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
  *)
    echo "usage: bash tools/bootstrap.sh [run|test] [build folder]" >&2
    exit 2
    ;;
esac
