#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test once: the unit and GUI suites under
# AddressSanitizer and UndefinedBehaviorSanitizer, each fuzz target for a bounded time (its build
# is of core alone, without Qt), and the release build users get (scripts/run.sh's) with the tests
# that drive it from outside and a short run of each core benchmark. Warnings are errors
# throughout.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# Where the time goes: each stage's seconds, printed at the end.
stage_times=""
stage_start=$SECONDS
stage_done() {
  stage_times+=$(printf '%6d s  %s' $((SECONDS - stage_start)) "$1")$'\n'
  stage_start=$SECONDS
}
trap 'printf "== Time by stage\n%s" "$stage_times"' EXIT

scripts/install-deps.sh --for-tests
stage_done "packages"

corpus="${QUILLON_RTF_CORPUS:-}"
if [ -z "$corpus" ] && [ -d ../shared/corpus/rtf ]; then
  corpus="$(cd ../shared/corpus/rtf && pwd)"
fi
if [ -n "${CI:-}" ] && [ ! -d "$corpus" ]; then
  echo "The RTF corpus (../shared/corpus/rtf) is missing" >&2
  exit 1
fi

# LibreOffice's judge of saved RTF documents.
judge="${QUILLON_RTF_JUDGE:-}"
if [ -z "$judge" ] && [ -e ../shared/tools/rtf-judge ]; then
  judge="$(cd ../shared/tools && pwd)/rtf-judge"
fi

jobs=$(nproc)
fuzz_seconds="${QUILLON_FUZZ_SECONDS:-30}"

# configure_and_test BUILD_DIR "CTEST ARGS" CMAKE ARGS...
configure_and_test() {
  local dir=$1 ctest_args=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DQUILLON_RTF_CORPUS="$corpus" ${judge:+-DQUILLON_RTF_JUDGE="$judge"} "$@"
  cmake --build "$dir" -j "$jobs"
  stage_done "$dir: build"
  # shellcheck disable=SC2086
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" $ctest_args
  stage_done "$dir: tests"
}

echo "== Unit and GUI suites under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  configure_and_test build/asan "-L ^(core|platform|forms)$" -DCMAKE_BUILD_TYPE=Debug \
  -DQUILLON_SANITIZE=ON

echo "== Fuzz targets, ${fuzz_seconds} s each, built of core alone, without Qt"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLON_CORE_ONLY=ON -DQUILLON_FUZZ=ON
cmake --build build/fuzz -j "$jobs"
stage_done "build/fuzz: build"
# fuzz_one TARGET: runs one target for its time; on failure prints its log and names the input.
fuzz_one() {
  local target=$1 name work seeds log sizes=()
  name=$(basename "$target")
  work="build/fuzz/corpus-$name"
  mkdir -p "$work"
  seeds="$root/fuzz/seeds/${name#fuzz_}"
  [ -d "$seeds" ] || seeds=""
  # Inputs large enough to reach a parser's slow paths (1 MB).
  case "$name" in fuzz_reg_file | fuzz_rtf_reader) sizes=(-max_len=1048576) ;; esac
  log="build/fuzz/$name.log"
  if ! "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/$name-" "${sizes[@]}" "$work" \
    ${seeds:+"$seeds"} >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$name failed; the input is in build/fuzz/" >&2
    return 1
  fi
  echo "-- $name"
  tail -n 5 "$log"
}
# The targets run side by side, one to a processor.
fuzz_failed=0
running=0
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  if [ "$running" -ge "$jobs" ]; then
    wait -n || fuzz_failed=1
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || fuzz_failed=1
  running=$((running - 1))
done
[ "$fuzz_failed" -eq 0 ] || exit 1
stage_done "fuzz targets"

echo "== Release build: the program from outside, and the core benchmarks briefly"
# The unit and GUI suites ran above, under the sanitizers: here the program users get is driven
# from outside (end-to-end roads, LibreOffice's judges, the pictures, the package), and the layout
# of the code is checked. The window benchmarks take seconds each on documents of 10 to 50 MB:
# not built here.
configure_and_test build/release-tests "" -DCMAKE_BUILD_TYPE=Release -DQUILLON_UNIT_TESTS=OFF \
  -DQUILLON_BENCH=ON -DQUILLON_BENCH_GUI=OFF
