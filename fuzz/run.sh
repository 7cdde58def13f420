#!/usr/bin/env bash
# Builds the libFuzzer programs with clang, AddressSanitizer and UBSan (build-fuzz/) and runs
# each for the given number of seconds, one after another, on a scratch copy of its corpus.
#   fuzz/run.sh SECONDS [TARGET...]    targets: the names of fuzz/*.cpp (all when none given)
#   fuzz/run.sh --build-only [TARGET...]   only builds them
# Prints executions, executions per second and findings per target; exits 1 on any finding
# (crash, sanitizer report, leak, timeout, out-of-memory). Findings are kept under
# build-fuzz/fuzz-runs/<target>/artifacts/ with the fuzzer's log beside them.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]] && [ "$seconds" != --build-only ]; then
    echo "usage: fuzz/run.sh SECONDS [TARGET...] | fuzz/run.sh --build-only [TARGET...]" >&2
    exit 2
fi
shift

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for source in fuzz/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
for target in "${targets[@]}"; do
    if [ ! -f "fuzz/$target.cpp" ] || [ ! -d "fuzz/corpus/$target" ]; then
        echo "fuzz/run.sh: no target '$target' (fuzz/$target.cpp with fuzz/corpus/$target/)" >&2
        exit 2
    fi
done

./scripts/install-deps.sh fuzz
builddir=build-fuzz
cmake -S . -B "$builddir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELMO_FUZZ=ON -DZELMO_BUILD_TESTS=OFF -DZELMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$builddir" -j"$(nproc)" --target "${targets[@]/#/fuzz-}"
[ "$seconds" != --build-only ] || exit 0

# The package target loads textures, which need a GL context and so an X display. Without
# one the script runs again under a fresh Xvfb of its own; -noreset keeps the
# server up when its last client leaves, so that a test connecting just then finds it.
export ALSOFT_DRIVERS=null
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" fuzz/run.sh "$seconds" "${targets[@]}"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# The value of a "stat::NAME: value" line of the final statistics, or of the last status line.
stat() {
    local name="$1" log="$2" value
    value=$(sed -n "s/^stat::$name: *\([0-9]*\).*/\1/p" "$log" | tail -n 1)
    if [ -z "$value" ]; then
        case "$name" in
        number_of_executed_units) value=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -n 1) ;;
        average_exec_per_sec) value=$(sed -n 's/^#[0-9].* exec\/s: \([0-9]*\).*/\1/p' "$log" | tail -n 1) ;;
        esac
    fi
    echo "${value:-0}"
}

failed=0
summary=()
for target in "${targets[@]}"; do
    # Absolute: a target may change its working directory.
    work="$PWD/$builddir/fuzz-runs/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    # Scratch files of the target (archives written from the inputs) go to a memory file system
    # where there is one: rewriting a file on disk costs milliseconds per input.
    scratch=$(mktemp -d /dev/shm/zelmo-fuzz.XXXXXX 2>/dev/null || mktemp -d)
    cp -R "fuzz/corpus/$target/." "$work/corpus/"
    args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$work/artifacts/")
    if [ -f "fuzz/$target.dict" ]; then
        args+=(-dict="$PWD/fuzz/$target.dict")
    fi
    echo "== fuzz-$target for ${seconds}s"
    status=0
    TMPDIR="$scratch" "$builddir/fuzz/fuzz-$target" "${args[@]}" "$work/corpus" \
        >"$work/log.txt" 2>&1 || status=$?
    rm -rf "$scratch"

    findings=$(find "$work/artifacts" -type f | wc -l)
    if [ "$status" -ne 0 ] && [ "$findings" -eq 0 ]; then
        findings=1
    fi
    runs=$(stat number_of_executed_units "$work/log.txt")
    rate=$(stat average_exec_per_sec "$work/log.txt")
    summary+=("$(printf '%-10s %9s %12s %9s %9s' "$target" "${seconds}s" "$runs" "$rate" "$findings")")
    if [ "$findings" -ne 0 ]; then
        failed=1
        echo "fuzz-$target: $findings finding(s), exit status $status; log: $work/log.txt" >&2
        find "$work/artifacts" -type f -printf '  %p\n' >&2
        grep -E -A 30 '^==[0-9]+==ERROR|runtime error|fuzz check failed|Assertion failed|ERROR: libFuzzer' \
            "$work/log.txt" | head -n 60 >&2 || tail -n 40 "$work/log.txt" >&2
    fi
done

printf '%-10s %9s %12s %9s %9s\n' target time executions exec/s findings
printf '%s\n' "${summary[@]}"
exit "$failed"
