#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a built tree into an empty prefix and checks it as a user would find
# it: the layout, the desktop entry and metadata validators, the man pages, the
# installed quillmar-convert on the installed data, the installed window (run
# as a user who cannot write the prefix, and as one who can) keeping its
# settings in the user's config folder and a portable copy beside itself, and
# the .deb that CPack makes, as lintian finds it.
#   bash tools/check_install.sh [build folder]
# Needs desktop-file-utils, appstream, man-db, dpkg-dev and lintian
# (tools/bootstrap.sh).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$(mktemp -d)
window=""
cleanup() {
  [ -n "$window" ] && kill "$window" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
prefix=$work/prefix
failed=0
fail() {
  echo "check_install: $*" >&2
  failed=1
}

# Ends the window as a logout does and sets status to 0 when it ended by that
# SIGTERM (which it raises again once its settings are saved), else to its
# exit status; a window still there after ten seconds (an error box waiting
# for a click) is killed: 137.
stop_window() {
  kill -TERM "$window"
  for _ in $(seq 100); do
    kill -0 "$window" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$window" 2>/dev/null || true
  status=0
  wait "$window" 2>/dev/null || status=$?
  [ "$status" -ne 143 ] || status=0
  window=""
}

cmake --install "$build" --prefix "$prefix" >/dev/null
has_window=0
[ -x "$build/bin/quillmar" ] && has_window=1

expected=(bin/quillmar-convert share/man/man1/quillmar-convert.1.gz
  share/bash-completion/completions/quillmar-convert share/doc/quillmar/copyright
  share/doc/quillmar/changelog.gz share/lintian/overrides/quillmar)
for f in "$top"/data/*; do [ -f "$f" ] && expected+=("share/quillmar/data/$(basename "$f")"); done
for f in "$top"/data/themes/*.ini; do expected+=("share/quillmar/data/themes/$(basename "$f")"); done
if ((has_window)); then
  expected+=(bin/quillmar share/man/man1/quillmar.1.gz
    share/applications/org.example.quillmar.desktop
    share/metainfo/org.example.quillmar.metainfo.xml
    share/icons/hicolor/scalable/apps/quillmar.svg)
  for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/quillmar.png")
  done
fi
for f in "${expected[@]}"; do
  [ -f "$prefix/$f" ] || fail "missing $f"
done
# Nothing else: no tests, no benchmarks.
while IFS= read -r f; do
  printf '%s\n' "${expected[@]}" | grep -qxF "$f" || fail "not expected: $f"
done < <(cd "$prefix" && find . -type f | sed 's|^\./||')

if ((has_window)); then
  desktop-file-validate "$prefix/share/applications/org.example.quillmar.desktop" ||
    fail "desktop entry does not validate"
  appstreamcli validate --no-net "$prefix/share/metainfo/org.example.quillmar.metainfo.xml" ||
    fail "metainfo does not validate"
  # Its screenshots are the pictures of docs/, under the homepage.
  homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' \
    "$prefix/share/metainfo/org.example.quillmar.metainfo.xml")
  shots=$(sed -n 's|.*<image[^>]*>\(.*\)</image>.*|\1|p' \
    "$prefix/share/metainfo/org.example.quillmar.metainfo.xml")
  [ -n "$shots" ] || fail "the metainfo shows no screenshots"
  for shot in $shots; do
    [ "$shot" = "${homepage}screenshots/$(basename "$shot")" ] && [ -f "$top/docs/$(basename "$shot")" ] ||
      fail "the metainfo's screenshot $shot is no picture of docs/ under $homepage"
  done
  # Its release is the changelog's newest entry: the same version, the same day.
  zcat "$prefix/share/doc/quillmar/changelog.gz" >"$work/changelog"
  version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
  day=$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%F)
  release=$(grep -o '<release [^>]*>' "$prefix/share/metainfo/org.example.quillmar.metainfo.xml")
  [ "$release" = "<release version=\"$version\" date=\"$day\"/>" ] ||
    fail "the metainfo's release, $release, is not the changelog's $version of $day"
fi
for page in "$prefix"/share/man/man1/*.1.gz; do
  gzip -t "$page" || fail "$(basename "$page") is no gzip file"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || echo "man failed")
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "$(basename "$page") renders no NAME"
done
bash -n "$prefix/share/bash-completion/completions/quillmar-convert" || fail "completion syntax"

# The installed converter finds the installed data, and converts as the build does.
sample=$top/tests/fixtures/sample.cpp
for format in html3.2 html4.01 xhtml1.0 xhtml1.1; do
  installed=$(env -u XDG_DATA_HOME HOME="$work/home" \
    "$prefix/bin/quillmar-convert" --page -f "$format" "$sample") || fail "installed converter failed"
  built=$("$build/bin/quillmar-convert" --data "$top/data" --page -f "$format" "$sample")
  [ "$installed" = "$built" ] || fail "installed converter differs from the build for $format"
done

# The window, run as a user who cannot write the prefix, keeps its settings in
# the user's config folder and quits without an error.
if ((has_window)); then
  chmod a-w "$prefix/bin"
  home=$work/home
  mkdir -p -m 700 "$home"
  run_as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$home"
    run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  "${run_as[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen "$prefix/bin/quillmar" \
    >"$work/window.log" 2>&1 &
  window=$!
  sleep 3
  stop_window
  [ "$status" -eq 0 ] || { fail "window ended with status $status"; cat "$work/window.log" >&2; }
  [ -f "$home/config/quillmar/quillmar.ini" ] || fail "no settings in the user's config folder"
  [ ! -e "$prefix/bin/quillmar.ini" ] || fail "settings written into the prefix"
  # The same for one who may write the prefix, as root may /usr/bin: the
  # installed window never keeps settings beside itself.
  chmod u+w "$prefix/bin"
  owner=$work/owner
  mkdir -p -m 700 "$owner"
  env -i PATH=/usr/bin:/bin HOME="$owner" XDG_CONFIG_HOME="$owner/config" \
    XDG_RUNTIME_DIR="$owner" QT_QPA_PLATFORM=offscreen "$prefix/bin/quillmar" \
    >"$work/window.log" 2>&1 &
  window=$!
  sleep 3
  stop_window
  [ "$status" -eq 0 ] || { fail "window ended with status $status"; cat "$work/window.log" >&2; }
  [ -f "$owner/config/quillmar/quillmar.ini" ] ||
    fail "no settings in the config folder of one who may write the prefix"
  [ ! -e "$prefix/bin/quillmar.ini" ] ||
    fail "settings written into the prefix by one who may write it"
  # A portable copy, its data beside it as in a build, keeps them beside itself.
  mkdir "$work/portable"
  cp "$build/bin/quillmar" "$work/portable/"
  cp -r "$build/bin/data" "$work/portable/"
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$owner" HOME="$owner" XDG_CONFIG_HOME="$owner/config" \
    "$work/portable/quillmar" >/dev/null 2>&1 &
  window=$!
  sleep 2
  stop_window
  [ "$status" -eq 0 ] || fail "the portable window ended with status $status"
  [ -f "$work/portable/quillmar.ini" ] || fail "a portable copy keeps no settings beside itself"
fi

# The .deb: what it holds, and its library dependencies.
rm -f "$build"/quillmar_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quillmar_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in "${expected[@]}"; do
  grep -qxF "./usr/$f" <<<"$contents" || fail "the .deb lacks /usr/$f"
done
# Its removal takes the settings that earlier versions, run by root, left in /usr/bin.
postrm=$(dpkg-deb -I "$deb" postrm 2>/dev/null) || fail "the .deb has no postrm"
grep -qF 'rm -f "/usr/bin/quillmar.ini"' <<<"$postrm" || fail "the .deb's postrm leaves /usr/bin/quillmar.ini"
sh -n <<<"$postrm" || fail "the .deb's postrm does not parse"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q "libc6" <<<"$depends" || fail "the .deb has no library dependencies: $depends"
if ((has_window)); then
  grep -q "libqt6widgets6" <<<"$depends" || fail "the .deb does not depend on Qt: $depends"
fi
# Neither an error nor a warning of lintian.
findings=$(lintian --fail-on error,warning "$deb" 2>&1) ||
  fail "lintian on $(basename "$deb"): $findings"

if ((failed)); then
  echo "check_install: FAILED" >&2
  exit 1
fi
echo "check_install: the installed tree, its validators, man pages and programs, and $(basename "$deb") are fine"
