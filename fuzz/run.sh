#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 600), seeded from data/ and fuzz/seeds/, and
# prints the executions per target. Usage: fuzz/run.sh BUILD_DIR [SECONDS [TARGET...]]
# (naming targets runs just those, so several runs can go side by side).
# Build first:  CC=clang CXX=clang++ cmake -S . -B BUILD_DIR -DCRAGLINE_FUZZ=ON -DCRAGLINE_BENCH=OFF -DCMAKE_BUILD_TYPE=Release
#               cmake --build BUILD_DIR -j8 --target fuzz_nrbf fuzz_save ...
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}
seconds=${2:-600}
shift $(( $# < 2 ? $# : 2 ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(nrbf save level scene remote push script http_remote)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seed() {  # seed NAME FILES...
    local dir="$work/$1"
    mkdir -p "$dir"
    shift
    for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/$(echo "$f" | tr '/' '_')"; done
    [ -d "fuzz/seeds/$(basename "$dir")" ] && cp fuzz/seeds/"$(basename "$dir")"/* "$dir/" 2>/dev/null || true
}
seed nrbf
seed save
seed level data/levels/*.json
seed scene data/scenes/*.json
seed remote data/tables/adverts.json
seed push
seed script
seed http_remote

# The deep and long cases that once crashed the game, as seeds.
deep=$(printf '%*s' 70000 '' | tr ' ' '[')
printf '{"message":"%s"}' "$deep" >"$work/remote/deep_message"
printf '{"x":%s}' "$deep" >"$work/remote/deep_ads"
printf '{"InterstitialFrequency":1e30}' >"$work/remote/huge_frequency"
printf '{"message":"%s","isActive":true}' "$(head -c 200000 /dev/zero | tr '\0' 'x')" >"$work/remote/long_message"
printf '{"from":9}\n' >"$work/push/from_number"
printf '%s\n' "$deep" >"$work/push/deep_line"
printf '{"data":{"a":"%s"}}' "$(head -c 100000 /dev/zero | tr '\0' 'x')" >"$work/push/long_line"
printf '{"stars":[[0,8e38]]}' >"$work/level/far_star"
printf '{"cameraMax":[2.8,1.3e8]}' >"$work/level/tall_camera"
printf '{"StarsEarned":3000000000}' >"$work/save/huge_stars"
printf '\001{"a":%s}' "$deep" >"$work/http_remote/deep_answer"

status=0
for target in "${targets[@]}"; do
    bin="$build/fuzz/fuzz_$target"
    [ -x "$bin" ] || { echo "missing $bin"; status=1; continue; }
    mkdir -p "$work/crashes/$target"
    log="$work/$target.log"
    if ! "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 \
        -artifact_prefix="$work/crashes/$target/" "$work/$target" >"$log" 2>&1; then
        status=1
        echo "$target: FAILED (see artefacts below)"
        ls "$work/crashes/$target"
        tail -n 30 "$log"
        mkdir -p fuzz/crashes && cp "$work/crashes/$target"/* fuzz/crashes/ 2>/dev/null || true
    fi
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    [ -z "$execs" ] && execs=$(grep -o '#[0-9]*' "$log" | tail -1 | tr -d '#')
    echo "$target: ${execs:-?} executions in ${seconds} s"
done
exit $status
