#!/usr/bin/env bash
# Builds the fuzz targets of the text readers with clang into build-fuzz/ and
# runs them side by side, each for a bounded time from a fresh copy of its
# seed corpus (fuzz/corpus/<target>/), so the repository is never written.
# A crash, a failed check or a hang fails the run; the input that did it is
# kept in build-fuzz/run/<target>/.
#
#   scripts/fuzz.sh [seconds] [target...]    (default: 60 seconds, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for d in fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKAMO_FUZZ=ON -DKAMO_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzzers

pids=()
for t in "${targets[@]}"; do
  run=build-fuzz/run/$t
  rm -rf "$run"
  mkdir -p "$run/corpus"
  cp fuzz/corpus/"$t"/* "$run/corpus/"
  options=(-max_total_time="$seconds" -timeout=10 -artifact_prefix="$run/")
  [ -f "fuzz/$t.dict" ] && options+=(-dict="fuzz/$t.dict")
  build-fuzz/fuzz/"${t}_fuzzer" "${options[@]}" "$run/corpus" >"$run/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  log=build-fuzz/run/$t/log
  if wait "${pids[$i]}"; then
    echo "fuzz $t: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || echo done)"
  else
    echo "fuzz $t: FAILED, the input is kept in build-fuzz/run/$t/"
    tail -n 40 "$log"
    failed=1
  fi
done
exit $failed
