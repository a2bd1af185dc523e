#!/usr/bin/env bash
# Bad save files met by the real game: each start exits 0, loses nothing that
# can be read, keeps unreadable bytes aside and says what it did in the log.
set -euo pipefail
game="$1"; content="$2"; work="$3"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() { "$game" --headless --frames 60 --seed 1 --data-dir "$1" --content-dir "$content" > "$1.out" 2>&1; }
field() { grep -a -o "\"$2\":[-0-9]*" "$1/product.sav" | head -1 | cut -d: -f2; }

# An MS-NRBF stream holding one string (the JSON text).
stream() {
    local json="$1" n=${#1}
    printf '\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x06\x01\x00\x00\x00'
    while [ "$n" -ge 128 ]; do
        printf "\\x$(printf %02x $(((n & 127) | 128)))"
        n=$((n >> 7))
    done
    printf "\\x$(printf %02x "$n")"
    printf '%s\x0b' "$json"
}

rm -rf "$work"
mkdir -p "$work"

# A missing product.sav next to a good backup: the backup is the progress.
dir="$work/missing"; mkdir -p "$dir"
stream '{"sessionCount":7,"softCurrency":1234,"totalLevelDoneCount":9}' > "$dir/product.sav.bak"
run "$dir" || fail "$dir: exit status $?"
[ "$(field "$dir" softCurrency)" = 1234 ] || fail "missing: coins from the backup were not kept"
[ "$(field "$dir" sessionCount)" = 8 ] || fail "missing: sessionCount $(field "$dir" sessionCount), expected 8"
grep -q "product.sav is missing; the player data was restored from product.sav.bak" "$dir/crestline.log" \
    || fail "missing: no log line about the backup"

# Random bytes and no backup: moved aside byte for byte, new data saved.
dir="$work/garbage"; mkdir -p "$dir"
head -c 700 /dev/urandom > "$dir/random.bytes"
cp "$dir/random.bytes" "$dir/product.sav"
run "$dir" || fail "$dir: exit status $?"
aside=$(ls "$dir" | grep '^product.sav.unreadable-' || true)
[ -n "$aside" ] && cmp -s "$dir/random.bytes" "$dir/$aside" || fail "garbage: the bytes were not kept aside"
grep -q "its bytes were kept as $dir/product.sav.unreadable-" "$dir/crestline.log" || fail "garbage: no log line"
[ "$(field "$dir" sessionCount)" = 1 ] || fail "garbage: new data was not saved"

# One bad member, extra bytes after the record and a car outside the catalogue.
dir="$work/members"; mkdir -p "$dir"
{ stream '{"playerRank":"7","softCurrency":55,"selectedCar":99}'; printf 'tail'; } > "$dir/product.sav"
run "$dir" || fail "$dir: exit status $?"
[ "$(field "$dir" softCurrency)" = 55 ] || fail "members: the rest of the record was not kept"
[ "$(field "$dir" playerRank)" = 1 ] || fail "members: playerRank did not fall back to 1"
[ "$(field "$dir" selectedCar)" = 0 ] || fail "members: selectedCar was not repaired"
for line in 'member "playerRank"' '4 extra bytes' 'selectedCar 99 is not in the catalogue'; do
    grep -q "$line" "$dir/crestline.log" || fail "members: no warning \"$line\""
done

# A folder where product.sav belongs: one clear line, the folder untouched.
dir="$work/folder"; mkdir -p "$dir/product.sav/keep"
run "$dir" || fail "folder: exit status $?"
[ -d "$dir/product.sav/keep" ] || fail "folder: the folder was changed"
[ "$(grep -c 'Cannot save' "$dir/crestline.log")" = 1 ] || fail "folder: expected one 'Cannot save' line"
! grep -q -i 'delete' "$dir/crestline.log" || fail "folder: the log speaks of deleting"

# Counters at the top of their range and a name that fills the file almost to
# its 1 MiB limit: a won level saturates the counters, the name is cut, and
# the save is written (small) again.
dir="$work/limits"; mkdir -p "$dir"
name=$(head -c $((1048576 - 600)) /dev/zero | tr '\0' 'n')
stream "{\"playerName\":\"$name\",\"totalLevelDoneCount\":2147483647,\"levelGiftProgression\":2147483647,\"playerRank\":18446744073709551615}" \
    > "$dir/product.sav"
"$game" --headless --start-level --bot smart --frames 3600 --seed 1 --data-dir "$dir" --content-dir "$content" \
    > "$dir.out" 2>&1 || fail "limits: exit status $?"
grep -q 'Level won: 2147483647 levels done, rank 18446744073709551615, saved' "$dir/crestline.log" \
    || fail "limits: the win was not booked at the top of the range and saved"
[ "$(field "$dir" totalLevelDoneCount)" = 2147483647 ] || fail "limits: totalLevelDoneCount overflowed"
[ "$(field "$dir" levelGiftProgression)" = 2147483647 ] || fail "limits: levelGiftProgression overflowed"
[ "$(stat -c %s "$dir/product.sav")" -lt 4096 ] || fail "limits: the rewritten save is not small"
grep -a -q '"playerName":"nnnnnnnnnnnnnnnnnnnnnnnn"' "$dir/product.sav" || fail "limits: the name was not cut to 24"

[ "$failures" -eq 0 ] && echo "save recovery ok"
