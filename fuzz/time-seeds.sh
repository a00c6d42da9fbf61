#!/usr/bin/env bash
# Runs every fuzz target once on each of its seeds and prints the seeds that take
# longer than half a second; those over the fuzz runs' 2 s limit are marked.
#   fuzz/time-seeds.sh [BUILD_DIR [LIST]]   (defaults: build-fuzz, fuzzers.txt;
#   fuzzers-slow.txt lists the seeds kept apart because they are too slow today)
set -uo pipefail
build=${1:-build-fuzz}
list=${2:-fuzzers.txt}
slow=0
while IFS='|' read -r name seeds; do
    [ -n "$name" ] || continue
    IFS=',' read -ra seedList <<<"$seeds"
    count=0
    for seed in "${seedList[@]}"; do
        [ -e "$seed" ] || continue
        while IFS= read -r -d '' file; do
            count=$((count + 1))
            out=$(ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$build/bin/$name" -timeout=60 \
                -rss_limit_mb=2048 "$file" 2>&1)
            status=$?
            ms=$(sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p' <<<"$out" | head -n 1)
            if [ "$status" -ne 0 ] || [ -z "$ms" ]; then
                echo "FAILED  $name $file (exit $status)"
                slow=1
            elif [ "$ms" -gt 2000 ]; then
                echo "TOO SLOW $ms ms  $name $file"
                slow=1
            elif [ "$ms" -gt 500 ]; then
                echo "slow    $ms ms  $name $file"
            fi
        done < <(find "$seed" -type f -print0 | sort -z)
    done
    echo "--- $name: $count seeds"
done <"$build/$list"
exit "$slow"
