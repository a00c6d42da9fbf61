#!/usr/bin/env bash
# A longer fuzz campaign than CI's, for local runs: TARGET for MINUTES, keeping the
# inputs it finds in BUILD_DIR/campaign/TARGET, so a next campaign goes on from them.
#   fuzz/campaign.sh TARGET MINUTES      (BUILD_DIR: default build-fuzz, built with
#                                         cmake -DTABWRIGHT_FUZZ=ON and clang)
# The targets are listed in BUILD_DIR/fuzzers.txt.
set -uo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
    sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
build=${BUILD_DIR:-build-fuzz}
exec fuzz/run-target.sh "$build" "$1" "$(($2 * 60))" "$build/campaign/$1"
