#!/usr/bin/env bash
# Builds everything: the native core, unit tests, benchmarks, tools and packer (build/native),
# and lumavant.scr with the packer for Windows x64 (build/win64) and x86 (build/win32).
# Usage: scripts/build.sh [BUILD[:TARGET,...] ...]   BUILD is native, win64 or win32 (all three
# when none is named); with targets named only those are built (and what they need), e.g.
# scripts/build.sh native:lumavant-pack,swf-movie win64:lumavant
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(native win64 win32)

# ccache, when the machine has it, makes rebuilds of unchanged files (and of other checkouts of
# the same tree) nearly free.
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

for spec in "${targets[@]}"; do
  target=${spec%%:*}
  only=()
  if [[ "$spec" == *:* ]]; then
    IFS=, read -r -a only <<< "${spec#*:}"
  fi
  case "$target" in
    # Native code is optimised as the Windows builds ship (-O3), so that benchmarks measure what
    # users run, with debug information for profilers and debuggers.
    native) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O3 -g -DNDEBUG"
                  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O3 -g -DNDEBUG") ;;
    win64) args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake) ;;
    win32) args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake) ;;
    *) echo "unknown build: $target" >&2; exit 2 ;;
  esac
  cmake -S . -B "build/$target" -G Ninja "${args[@]}" "${launcher[@]}" > /dev/null
  if [ ${#only[@]} -gt 0 ]; then
    cmake --build "build/$target" -j "$jobs" --target "${only[@]}"
  else
    cmake --build "build/$target" -j "$jobs"
  fi
done
