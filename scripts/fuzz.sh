#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs each for a while.
#   scripts/fuzz.sh [seconds per target, default 60] [target...]
# New inputs go to build-fuzz/corpus/<target>/ (the seeds in fuzz/corpus/ are
# read, never written); inputs that fail are kept in build-fuzz/artifacts/.
# RAVELLE_JOBS sets the number of parallel compile jobs (default 2).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds="${1:-60}"
shift || true
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  targets=(fuzz_profile fuzz_registry fuzz_program_schedule fuzz_osd_schedule fuzz_language_file fuzz_gbk fuzz_vestra_settings)
fi

command -v clang++ >/dev/null 2>&1 || {
  echo "fuzz: clang++ not found (scripts/setup.sh installs clang and libclang-rt-14-dev)" >&2
  exit 1
}

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DRAVELLE_LIBFUZZER=ON >/dev/null
cmake --build build-fuzz -j "${RAVELLE_JOBS:-2}" --target "${targets[@]}"

# Qt keeps caches that live to the end of the process; they are not leaks of one input.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

mkdir -p build-fuzz/artifacts
failed=()
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzz: $target for ${seconds}s"
  if ! build-fuzz/fuzz/"$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -artifact_prefix="build-fuzz/artifacts/$target-" -print_final_stats=1 \
      "$corpus" "fuzz/corpus/$target" 2>"build-fuzz/$target.log"; then
    failed+=("$target")
    echo "fuzz: $target FAILED, see build-fuzz/$target.log" >&2
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added)' "build-fuzz/$target.log" || true
done
if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no failures"
