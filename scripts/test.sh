#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds native, x64 and x86, runs the unit
# tests and then the end-to-end tests of the real x64 program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "== formatting (.clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "== layers (includes run only downwards)"
python3 scripts/check_layers.py

scripts/build.sh native win64 win32

echo "== unit tests"
ctest --test-dir build/native --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"

echo "== Wine tests"
python3 -m unittest discover -s tests/wine -p 'test_*.py' -v
