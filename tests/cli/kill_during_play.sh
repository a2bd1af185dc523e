#!/usr/bin/env bash
# A playing game killed at random moments never loses a result it booked.
# Each round starts the game headless with the smart bot on one data folder,
# kills it with SIGKILL after a random delay (no quit, no pause, no teardown
# save), and checks that every win the log reported as saved before the kill
# is in product.sav, and that the file always reads (no copy moved aside).
set -euo pipefail
game="$1"; content="$2"; dir="$3"; rounds="${4:-30}"
rm -rf "$dir"
mkdir -p "$dir"
log="$dir/crestline.log"

count() {
    local n
    n=$(grep -a -c "$1" "$log" 2> /dev/null) || true
    echo "${n:-0}"
}
field() { grep -a -o "\"$1\":[0-9]*" "$dir/product.sav" | head -1 | cut -d: -f2; }
now_ms() { date +%s%3N; }

# Seconds for a delay in milliseconds.
seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
launch() {
    "$game" --headless --start-level --bot smart --frames 1000000 --seed "$1" \
        --data-dir "$dir" --content-dir "$content" > /dev/null 2>&1 &
    pid=$!
}

# Round 0 measures how long a start and a won level take on this machine (and
# kills right after the win); later rounds are killed anywhere in three times
# that: they play later levels, which take longer than the first, so that
# many of them still get to book a win.
start=$(now_ms)
launch 0
until [ "$(count 'Level won')" -gt 0 ]; do
    sleep 0.01
    [ $(($(now_ms) - start)) -lt 30000 ] || { kill -KILL "$pid"; echo "no win within 30 s"; exit 1; }
done
kill -KILL "$pid"; wait "$pid" 2> /dev/null || true
span=$((3 * ($(now_ms) - start)))

RANDOM=7
for ((round = 0; round <= rounds; ++round)); do
    if [ "$round" -gt 0 ]; then
        launch "$round"
        sleep "$(seconds $((RANDOM * span / 32768)))"
        kill -KILL "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    fi

    booked=$(count 'Level won: .*, saved')
    if [ "$booked" -gt 0 ]; then
        [ -f "$dir/product.sav" ] || { echo "round $round: $booked wins booked but no product.sav"; exit 1; }
        saved=$(field totalLevelDoneCount)
        [ "${saved:-0}" -ge "$booked" ] || {
            echo "round $round: $booked wins booked before the kill, product.sav holds $saved"; exit 1; }
        # The old record or the new one: at most the one win whose save was
        # written but not yet logged, and never fewer than after the last round.
        [ "$saved" -le $((booked + 1)) ] || {
            echo "round $round: product.sav holds $saved wins, only $booked were booked"; exit 1; }
        [ "$saved" -ge "${last_saved:-0}" ] || {
            echo "round $round: product.sav went back from $last_saved to $saved wins"; exit 1; }
        last_saved="$saved"
    fi
    if compgen -G "$dir/product.sav*.unreadable-*" > /dev/null || [ "$(count 'is unreadable')" -gt 0 ]; then
        echo "round $round: a kill left an unreadable save"; exit 1
    fi
done
booked=$(count 'Level won: .*, saved')
echo "$((rounds + 1)) kills in $(($(now_ms) - start)) ms (kill delays 0 to $span ms):" \
    "$booked wins booked, product.sav holds $(field totalLevelDoneCount)"
[ "$booked" -ge $((rounds / 4)) ] || { echo "too few wins ($booked) for the test to mean anything"; exit 1; }
