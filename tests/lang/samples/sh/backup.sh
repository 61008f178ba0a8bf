#!/bin/sh
# Back up a directory: a script written to exercise shell syntax.
set -eu

SRC=${1:-$HOME/docs}
DEST="${2:-/tmp/backup}"
STAMP=$(date +%Y%m%d)
COUNT=`ls "$SRC" | wc -l`
readonly LOG="$DEST/log.$STAMP"
export LANG=C PATH="/usr/bin:$PATH"

usage() {
    echo "usage: $0 [src] [dest]" >&2
    exit 2
}

log() { printf '%s %s\n' "$(date)" "$*" >> "$LOG"; }

[ -d "$SRC" ] || usage
test -w "$DEST" && echo "writable" || mkdir -p -- "$DEST"

case "$SRC" in
    /home/*|/root) kind=home ;;
    *.d)           kind='config dir' ;;
    *)             kind=other ;;
esac

for f in "$SRC"/*; do
    if [ -f "$f" ] && [ ! -L "$f" ]; then
        cp -p "$f" "$DEST/" 2>/dev/null || log "failed: ${f##*/}"
    elif [ -d "$f" ]; then
        continue
    fi
done

i=0
while [ $i -lt 3 ]; do
    i=$((i + 1))
done
until false; do break; done

cat <<EOT > "$DEST/README"
Backup of $SRC ($kind), $COUNT files, made $STAMP.
Escaped \$HOME stays literal; \`backticks\` too.
EOT

cat <<'RAW'
No $expansion in here, nor $(commands).
RAW

sed -e 's/a/b/g' "$LOG" | grep -v '^#' | sort -u > /dev/null
trap 'rm -f "$DEST/.lock"' EXIT INT TERM
echo "done: $? ${#SRC} ${SRC%/*} $@ $# $$ $!" ; exit 0
