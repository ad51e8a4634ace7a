#!/usr/bin/env bash
# Builds the fuzz targets with clang as libFuzzer binaries (ASan + UBSan) in build/fuzz and runs each
# for FUZZ_SECONDS (default 60), starting from its seeds. Inputs it finds go to build/fuzz/corpus/<name>,
# crashes to build/fuzz/findings/<name>/. Arguments: target names to run (default: all).
# A finding is a bug to fix: copy the input into tests/fuzz/corpus/<name>/ so `make test` replays it.
set -uo pipefail
cd "$(dirname "$0")/../.."
secs=${FUZZ_SECONDS:-60}
out=build/fuzz

CC=clang CXX=clang++ cmake -S . -B $out -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSK_FUZZ=ON \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null || exit 1
cmake --build $out -j"${J:-2}" --target fuzz_targets || exit 1

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in tests/fuzz/*_fuzz.cpp; do n=$(basename "$f" _fuzz.cpp); names+=("$n"); done
fi
failed=()
for n in "${names[@]}"; do
  echo "=== fuzz $n (${secs}s) ==="
  mkdir -p "$out/corpus/$n" "$out/findings/$n"
  dict=(); [ -f "tests/fuzz/$n.dict" ] && dict=(-dict="tests/fuzz/$n.dict")
  "$out/tests/fuzz/fuzz_$n" -max_total_time="$secs" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$n/" "${dict[@]}" "$out/corpus/$n" "tests/fuzz/corpus/$n" \
    >"$out/fuzz_$n.log" 2>&1
  rc=$?
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|SUMMARY|==[0-9]+==ERROR)' "$out/fuzz_$n.log"
  if [ $rc -ne 0 ]; then
    failed+=("$n")
    tail -n 40 "$out/fuzz_$n.log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]} (inputs under $out/findings/)"
  exit 1
fi
echo "fuzz: no findings in ${names[*]}"
