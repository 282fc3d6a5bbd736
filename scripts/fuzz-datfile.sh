#!/usr/bin/env bash
# Fuzzes the program's file readers for N seconds in all (default 60), shared evenly among
# the fuzz targets below, each starting from the program's own files of its kind. Builds the
# "fuzz" preset (clang, libFuzzer, ASan, UBSan) first. A crash leaves its input in
# build/fuzz/artifacts/ and makes this script fail.
#
# To add a target: build it in tests/fuzz/CMakeLists.txt, add its name to `targets` and a
# seeds_<name> function that copies its starting files into the folder given.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"

# The data-file and pause-file readers.
seeds_DatFileFuzz() {
  cp examples/*.DAT "$1"/
  cp tests/data/input/*.DAT tests/data/input/*.PSE "$1"/ 2>/dev/null || true
}
# The material-file reader.
seeds_MtlFileFuzz() {
  cp Default.mtl "$1"/
  cp tests/data/materials/*.MTL "$1"/ 2>/dev/null || true
}
# The drawing-file reader.
seeds_QdpFileFuzz() {
  cp tests/data/drawing/*.QDP "$1"/ 2>/dev/null || true
}

# The bitmap material list reader.
seeds_BmlFileFuzz() {
  cp tests/data/bitmap/*.bml "$1"/ 2>/dev/null || true
}

# The CAD drawing readers: the fuzz input's first byte chooses DXF (0), HPGL (1) or STL (2).
seeds_CadFileFuzz() {
  local k=0
  for f in tests/data/cad/*.dxf; do { printf '\x00'; cat "$f"; } > "$1/dxf$k"; k=$((k + 1)); done
  for f in tests/data/cad/*.plt; do { printf '\x01'; cat "$f"; } > "$1/plt$k"; k=$((k + 1)); done
  for f in tests/data/cad/*.stl; do { printf '\x02'; cat "$f"; } > "$1/stl$k"; k=$((k + 1)); done
}

# Drawing scripts.
seeds_DrawingScriptFuzz() {
  cp tests/data/cad/*.txt "$1"/ 2>/dev/null || true
}

targets=(DatFileFuzz MtlFileFuzz QdpFileFuzz BmlFileFuzz CadFileFuzz DrawingScriptFuzz)

cmake --preset fuzz >/dev/null
built=("${targets[@]}")
cmake --build --preset fuzz --target "${built[@]}"

each=$(( seconds / ${#built[@]} ))
(( each < 5 )) && each=5
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
for t in "${built[@]}"; do
  corpus="build/fuzz/corpus/$t"
  mkdir -p "$corpus"
  "seeds_$t" "$corpus"
  echo "== $t: ${each} s"
  "build/fuzz/tests/fuzz/$t" \
    -max_total_time="$each" \
    -max_len=16384 \
    -timeout=10 \
    -rss_limit_mb=4096 \
    -print_final_stats=1 \
    -artifact_prefix="$artifacts/$t-" \
    "$corpus"
done
