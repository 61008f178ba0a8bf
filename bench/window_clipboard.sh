#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the window's OK on a large clipboard text under Xvfb with a real X
# clipboard: MB of generated C is put on the clipboard with xclip, a copy of
# the built quillmar (settings of a first start: HTML3.2, C/C++, code only) is
# started on that display and OK is pressed; the script waits until the
# clipboard offers the result, then reads both flavours from it. It prints
#   read     xclip's own time to read the text from the clipboard
#   cli      quillmar-convert -q -c -f html3.2 -l c on the same text
#   offered  OK until the clipboard lists text/html beside the plain text
#   plain    reading the plain-text result afterwards
#   html     reading the text/html result afterwards
#   both     OK until both flavours have been read (offered + plain + html)
#   rss      the window's peak resident memory (VmHWM) after OK and after the
#            pastes, as times the text
# and checks that the plain result is the command line's bytes.
#   bash bench/window_clipboard.sh [MB] [RUNS]
# QUILLMAR_BIN=folder takes quillmar and quillmar-convert from there (default
# build/bin). xclip and xdotool are installed with apt-get when missing.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mb=${1:-50}
runs=${2:-3}
bin=$(realpath "${QUILLMAR_BIN:-$top/build/bin}")
if ! [[ $mb =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bash bench/window_clipboard.sh [MB] [RUNS]" >&2
  exit 2
fi
for tool in quillmar quillmar-convert; do
  if [[ ! -x $bin/$tool ]]; then
    echo "window_clipboard.sh: no $bin/$tool; build it or set QUILLMAR_BIN" >&2
    exit 1
  fi
done

missing=()
command -v xclip >/dev/null || missing+=(xclip)
command -v xdotool >/dev/null || missing+=(xdotool)
command -v Xvfb >/dev/null || missing+=(xvfb)
if ((${#missing[@]})); then
  sudo=()
  if ((EUID != 0)); then sudo=(sudo); fi
  "${sudo[@]}" apt-get install -y "${missing[@]}" >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmar-window-clipboard.XXXXXX")
xvfb_pid='' window_pid='' owner_pid=''
cleanup() {
  if [[ -n $window_pid ]]; then kill "$window_pid" 2>/dev/null || true; fi
  if [[ -n $owner_pid ]]; then kill "$owner_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own; xclip's server side ends with it.
display=:$((90 + RANDOM % 400))
Xvfb "$display" -nolisten tcp -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do
  if xdotool getdisplaygeometry >/dev/null 2>&1; then break; fi
  sleep 0.1
done

# The window keeps its settings beside its executable when it can write
# there: a copy of its own, so the build's folder is left alone.
mkdir -p "$work/bin" "$work/home/.config"
cp "$bin/quillmar" "$work/bin/"
ln -s "$bin/data" "$work/bin/data"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config

python3 "$top/bench/generate_sources.py" c $((mb * 1024 * 1024)) "$work/source.c"
size=$(stat -c %s "$work/source.c")
"$bin/quillmar-convert" -q -c -f html3.2 -l c <"$work/source.c" >"$work/cli.html"

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
times() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
hwm_bytes() { awk '/^VmHWM:/ { print $2 * 1024 }' "/proc/$1/status"; }

printf '%s MB of C (%d bytes), plain result %d bytes\n' "$mb" "$size" "$(stat -c %s "$work/cli.html")"
printf 'run\tread\tcli\toffered\tplain\thtml\tboth\trss_ok\trss_paste\n'
for run in $(seq "$runs"); do
  # The command line's time, and xclip's own read of the same text.
  t0=$(now)
  "$bin/quillmar-convert" -q -c -f html3.2 -l c <"$work/source.c" >"$work/cli.html"
  t1=$(now)
  cli=$(seconds "$t0" "$t1")
  # In the foreground (-quiet), so that its end shows the window has taken
  # the clipboard; asking for TARGETS while it serves the window would
  # interrupt the transfer.
  xclip -i -quiet -selection clipboard <"$work/source.c" >/dev/null 2>&1 &
  owner_pid=$!
  sleep 0.2
  t0=$(now)
  xclip -o -selection clipboard >"$work/read.c"
  t1=$(now)
  read=$(seconds "$t0" "$t1")
  cmp -s "$work/source.c" "$work/read.c" || { echo "xclip read other bytes" >&2; exit 1; }
  rm -f "$work/read.c"

  "$work/bin/quillmar" >"$work/window.log" 2>&1 &
  window_pid=$!
  wid=$(xdotool search --sync --onlyvisible --pid "$window_pid" --name '^Quillmar$' | head -n 1)
  sleep 0.5
  xdotool windowfocus --sync "$wid"
  t0=$(now)
  xdotool key alt+o
  while kill -0 "$owner_pid" 2>/dev/null; do
    kill -0 "$window_pid" 2>/dev/null || { cat "$work/window.log" >&2; exit 1; }
    sleep 0.005
  done
  until xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx text/html; do
    kill -0 "$window_pid" 2>/dev/null || { cat "$work/window.log" >&2; exit 1; }
    sleep 0.01
  done
  t1=$(now)
  rss_ok=$(hwm_bytes "$window_pid")
  xclip -o -selection clipboard -t UTF8_STRING >"$work/plain.html"
  t2=$(now)
  xclip -o -selection clipboard -t text/html >"$work/rich.html"
  t3=$(now)
  rss_paste=$(hwm_bytes "$window_pid")
  if ! cmp -s "$work/plain.html" "$work/cli.html"; then
    echo "the window's plain result is not the command line's" >&2
    exit 1
  fi
  if [[ ! -s $work/rich.html ]]; then
    echo "no text/html on the clipboard" >&2
    exit 1
  fi
  printf '%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$run" "$read" "$cli" "$(seconds "$t0" "$t1")" \
    "$(seconds "$t1" "$t2")" "$(seconds "$t2" "$t3")" "$(seconds "$t0" "$t3")" \
    "$(times "$rss_ok" "$size")" "$(times "$rss_paste" "$size")"
  rm -f "$work/plain.html" "$work/rich.html"
  kill "$window_pid"
  wait "$window_pid" 2>/dev/null || true
  window_pid=''
done
echo "the aim: offered <= 2 x (cli + read); rss <= 3 x the text"
