#!/usr/bin/env bash
# Fails, listing the lines, when a C++ file differs from what clang-format makes of it under the
# committed .clang-format. Run by ./test before the build; fix with `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.cc' '*.hpp')
else
  mapfile -t files < <(find app core platform tools tests bench fuzz \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' \) -type f)
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-format: the files above differ from clang-format's layout" >&2
  exit 1
fi
