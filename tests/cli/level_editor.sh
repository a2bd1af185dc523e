#!/usr/bin/env bash
# The level editor window opens a level (offscreen), draws its frames and
# closes cleanly, leaving the file untouched; a file that is not a level, or
# no file, is refused with the level reader's message (exit 1).
set -euo pipefail
game="$1"; content="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cp "$content/levels/level_03.json" "$work/level.json"
before=$(md5sum < "$work/level.json")
"$game" --edit-level "$work/level.json" --content-dir "$content" --frames 10 --screenshot "$work/editor.png" \
    > "$work/editor.log" 2>&1 || fail "the editor exited $?: $(tail -3 "$work/editor.log")"
[ -s "$work/editor.png" ] || fail "no picture of the editor"
[ "$(md5sum < "$work/level.json")" = "$before" ] || fail "opening the level changed its file"
echo '{"name": 3}' > "$work/broken.json"
for file in "$work/broken.json" "$work/missing.json"; do
    set +e; out=$("$game" --edit-level "$file" --frames 3 2>&1); rc=$?; set -e
    [ "$rc" = 1 ] || fail "$(basename "$file"): exit $rc"
    grep -q "$(basename "$file")" <<< "$out" || fail "$(basename "$file"): '$out'"
done
[ "$failures" -eq 0 ]
