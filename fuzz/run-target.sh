#!/usr/bin/env bash
# Runs one fuzz target: one pass over its whole seed corpus, then new inputs until
# SECONDS have passed since it started (libFuzzer always finishes the seeds first).
# A crash, more than 2 GB of memory or an input slower than 2 s fails.
#   fuzz/run-target.sh BUILD_DIR TARGET SECONDS [CORPUS_DIR]
# The seeds are the ones BUILD_DIR/fuzzers.txt lists for TARGET. Without CORPUS_DIR
# they are copied to a temporary folder, removed afterwards; with it, the inputs
# found are kept there and the next run starts from them too.
set -uo pipefail
if [ $# -lt 3 ]; then
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
build=$1
target=$2
seconds=$3
corpus=${4:-}
line=$(grep "^$target|" "$build/fuzzers.txt") || {
    echo "no fuzz target $target in $build/fuzzers.txt" >&2
    exit 2
}
if [ -z "$corpus" ]; then
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
fi
mkdir -p "$corpus"
IFS='|' read -r _ seeds <<<"$line"
IFS=',' read -ra seedList <<<"$seeds"
for seed in "${seedList[@]}"; do
    if [ -d "$seed" ]; then cp -r "$seed"/. "$corpus"/; elif [ -f "$seed" ]; then cp "$seed" "$corpus"/; fi
done
echo "--- $target: $(find "$corpus" -type f | wc -l) seeds, then new inputs up to ${seconds} s"
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$build/bin/$target" -max_total_time="$seconds" \
    -max_len=65536 -timeout=2 -rss_limit_mb=2048 -seed=1 -print_final_stats=1 \
    -artifact_prefix="$build/" "$corpus" 2>&1 | grep -E -v '^#[0-9]+.*(NEW|REDUCE|pulse)' | tail -n 14
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || echo "fuzz target $target failed (exit $status)"
exit "$status"
