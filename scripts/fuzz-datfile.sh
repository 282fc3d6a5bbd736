#!/usr/bin/env bash
# Fuzzes the data-file and pause-file readers for N seconds (default 60), starting from the
# example data files. Builds the "fuzz" preset (clang, libFuzzer, ASan, UBSan) first.
# A crash leaves its input in build/fuzz/artifacts/ and makes this script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target DatFileFuzz

corpus=build/fuzz/corpus/datfile
artifacts=build/fuzz/artifacts
mkdir -p "$corpus" "$artifacts"
cp examples/*.DAT "$corpus"/
cp tests/data/input/*.DAT tests/data/input/*.PSE "$corpus"/ 2>/dev/null || true

build/fuzz/tests/fuzz/DatFileFuzz \
  -max_total_time="$seconds" \
  -max_len=16384 \
  -timeout=10 \
  -rss_limit_mb=4096 \
  -print_final_stats=1 \
  -artifact_prefix="$artifacts/" \
  "$corpus"
