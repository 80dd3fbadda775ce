#!/usr/bin/env bash
# The sanitizer run: builds the unit tests and the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in ./build-asan (no bundle, no standalone, no benchmarks), runs the
# unit tests and every fuzz corpus through CTest, then fuzzes each target for
# ZINTOLO_FUZZ_SECONDS seconds (default 60; 0 skips fuzzing). New inputs collect in
# build-asan/fuzz-corpus/<target>, anything that crashes in build-asan/fuzz-findings.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds="${ZINTOLO_FUZZ_SECONDS:-60}"

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZINTOLO_SANITIZE=ON -DZINTOLO_BUILD_BENCHMARKS=OFF "${launcher[@]}"
cmake --build build-asan --parallel 2 --target zintolo_unit_tests zintolo_fuzz_targets

# UB is fatal (built with -fno-sanitize-recover); ASan reports leaks at exit as failures.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0}"

display=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    display=(xvfb-run -a)
fi

(cd build-asan && "${display[@]}" ctest --output-on-failure -j2)

if [[ "$fuzz_seconds" == 0 ]]; then
    exit 0
fi

mkdir -p build-asan/fuzz-findings
status=0
while read -r program corpus; do
    [[ -n "$program" ]] || continue
    name=$(basename "$program")
    work="build-asan/fuzz-corpus/$name"
    mkdir -p "$work"
    echo "sanitize: fuzzing $name for $fuzz_seconds s"
    # Leaks are left to the unit tests: a leak check after every input that grew JUCE's
    # string pool slows the library target to a handful of inputs a second.
    if ! "${display[@]}" "$program" "$work" "$corpus" -max_total_time="$fuzz_seconds" -max_len=8192 \
            -timeout=20 -rss_limit_mb=4096 -detect_leaks=0 -print_final_stats=1 \
            -artifact_prefix="build-asan/fuzz-findings/$name-" 2>&1 | tail -n 25; then
        status=1
    fi
done < build-asan/fuzz-targets.txt

exit $status
