#!/usr/bin/env bash
# Builds the interpreter twice (optimised, and with ASan and UBSan) and runs every test in both;
# then runs them once more in the checked build, which verifies all code it compiles.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)
for config in release sanitize; do
  echo "== $config build"
  "$top/scripts/build.sh" "$config"
  dir="$top/build"
  [ "$config" = sanitize ] && dir="$top/build-sanitize"
  echo "== $config tests"
  # Permanent pools are never freed by design, so leak reports say nothing useful.
  # A sanitizer report exits with a code that no test expects.
  ASAN_OPTIONS=detect_leaks=0:exitcode=86 UBSAN_OPTIONS=exitcode=86:print_stacktrace=1 ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
done
echo "== checked build"
"$top/scripts/build.sh" checked
echo "== checked tests"
ctest --test-dir "$top/build-checked" -j "$jobs" --output-on-failure --timeout 300
