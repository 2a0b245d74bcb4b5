#!/usr/bin/env bash
# Fails when a C++ file of src/, tests/ or bench/ differs from what clang-format makes of it with
# the project's .clang-format, naming the files and lines. Fix with:
#   clang-format -i <file>   (or scripts/check_format.sh --fix for all of them)
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null; then
  echo "check_format: $formatter is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

mapfile -d '' files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 "$formatter" -i
  exit 0
fi
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 "$formatter" --dry-run -Werror
