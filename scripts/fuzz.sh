#!/bin/sh
# Runs the fuzz targets built in $FUZZ_DIR (default build/fuzz).
#   fuzz.sh corpus          every target over its seed corpus only (no new inputs)
#   fuzz.sh run [SECONDS]   every target for SECONDS (default 60) each, new
#                           inputs kept under $FUZZ_DIR/corpus, crashes under
#                           $FUZZ_DIR/artifacts
#   fuzz.sh run SECONDS NAME  only the target fuzz_NAME
# Every fuzz/<name>_fuzz.cpp must have its program $FUZZ_DIR/bin/fuzz_<name>:
# one that was not built fails the run, so an empty or stale build folder
# never passes for a replayed corpus.
set -eu
cd "$(dirname "$0")/.."
FUZZ_DIR=${FUZZ_DIR:-build/fuzz}
# A fuzzed input slower than 10 s is a finding; replaying the seeds (in
# `make test`, beside whatever else the machine runs) decides only on
# crashes, with a limit per seed as generous as a test's.
LIMITS="-rss_limit_mb=2048 -malloc_limit_mb=512"
RUN_TIMEOUT=-timeout=10
CORPUS_TIMEOUT=-timeout=300
mode=${1:-corpus}
seconds=${2:-60}
only=${3:-}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
case $mode in
  corpus | run) ;;
  *) echo "usage: $0 corpus | run [SECONDS [NAME]]" >&2; exit 2 ;;
esac

status=0
ran=0
for source in fuzz/*_fuzz.cpp; do
  [ -e "$source" ] || continue
  name=${source##*/}
  name=${name%_fuzz.cpp}
  [ -z "$only" ] || [ "$only" = "$name" ] || continue
  ran=$((ran + 1))
  bin=$FUZZ_DIR/bin/fuzz_$name
  [ -x "$bin" ] || { echo "fuzz: $name FAILED: no program $bin (build it with make fuzz-build)"; status=1; continue; }
  seeds=fuzz/corpus/$name
  mkdir -p "$seeds"
  case $mode in
    corpus)
      set -- "$seeds"/*
      [ -e "$1" ] || { echo "fuzz: no seeds for $name"; status=1; continue; }
      if "$bin" $LIMITS $CORPUS_TIMEOUT "$@" >"$FUZZ_DIR/$name.corpus.log" 2>&1; then
        echo "fuzz: $name: $# seeds pass"
      else
        echo "fuzz: $name FAILED on its corpus:"; tail -n 40 "$FUZZ_DIR/$name.corpus.log"; status=1
      fi
      ;;
    run)
      work=$FUZZ_DIR/corpus/$name
      artifacts=$FUZZ_DIR/artifacts/$name/
      mkdir -p "$work" "$artifacts"
      if "$bin" $LIMITS $RUN_TIMEOUT -max_total_time="$seconds" -print_final_stats=1 \
          -artifact_prefix="$artifacts" "$work" "$seeds" >"$FUZZ_DIR/$name.run.log" 2>&1; then
        echo "fuzz: $name: $(grep -E 'stat::number_of_executed_units' "$FUZZ_DIR/$name.run.log" | awk '{print $2}') runs in ${seconds} s, no failure"
      else
        echo "fuzz: $name FAILED, reproducer in $artifacts:"; tail -n 40 "$FUZZ_DIR/$name.run.log"; status=1
      fi
      ;;
  esac
done
if [ $ran -eq 0 ]; then
  echo "fuzz: no fuzz target${only:+ named $only} in fuzz/"; status=1
fi
exit $status
