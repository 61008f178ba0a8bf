#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tries the .deb of a build on a fresh Debian 12 made by debootstrap: installs
# it with apt-get (and so the packages it recommends), converts a Delphi and a
# Python file, starts both programs from /usr/bin as an ordinary user (the
# window on the offscreen platform), checks that the window keeps its settings
# in the user's config folder, then removes the package and checks that none
# of its files is left. Needs root, debootstrap and the network.
#   bash tools/try_deb_in_chroot.sh [build folder] [chroot folder] [mirror]
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
root=${2:-/tmp/quillmar-bookworm}
mirror=${3:-http://deb.debian.org/debian}

[ "$(id -u)" -eq 0 ] || { echo "needs root" >&2; exit 1; }
[ -e "$root/etc/debian_version" ] || debootstrap --variant=minbase bookworm "$root" "$mirror"
rm -f "$build"/quillmar_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quillmar_*.deb)
cp "$deb" "$root/tmp/"
dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' >"$root/tmp/quillmar.contents"

mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT

chroot "$root" /bin/bash -s "$(basename "$deb")" <<'INSIDE'
set -euo pipefail
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$1" >/dev/null
id tester >/dev/null 2>&1 || useradd -m tester
rm -rf /home/tester/.config/quillmar
printf 'program p; begin { hi } end.\n' >/home/tester/p.pas
chown tester /home/tester/p.pas
su - tester -c 'cd && quillmar-convert --page p.pas | grep -q "<html" && quillmar --version >/dev/null'
# The desktop's language definitions come with it (a recommended package),
# and a Python file is highlighted by its own.
test -f /usr/share/gtksourceview-5/language-specs/python3.lang
printf 'def f():\n    return 1  # one\n' >/home/tester/a.py
chown tester /home/tester/a.py
su - tester -c 'cd && quillmar-convert -f html5 a.py | grep -q "<span class=\"keyword\">def</span>"'
# The window ends by the SIGTERM it was sent, after saving its settings: 143.
su - tester -c 'cd && QT_QPA_PLATFORM=offscreen quillmar p.pas >/dev/null 2>&1 & pid=$!; sleep 3;
  kill -TERM $pid; wait $pid; status=$?; [ $status -eq 0 ] || [ $status -eq 143 ]'
test -f /home/tester/.config/quillmar/quillmar.ini
test ! -e /usr/bin/quillmar.ini
dpkg -r quillmar >/dev/null
while read -r path; do
  if [ -n "$path" ] && [ -e "$path" ] && [ ! -d "$path" ]; then
    echo "left behind: $path" >&2
    exit 1
  fi
done </tmp/quillmar.contents
test ! -e /usr/share/quillmar
echo "installed, ran and removed cleanly: $1"
INSIDE
