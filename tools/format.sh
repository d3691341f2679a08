#!/bin/bash
# Formats the C++ sources with the repository's .clang-format.
#   tools/format.sh            formats every .cpp and .h of the tree (tracked
#                              and new files; build/ is left alone)
#   tools/format.sh FILE...    formats only these files
#   tools/format.sh --check    changes nothing; lists the files that are not
#                              formatted and exits 1 if there are any
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1
check=0
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
if [[ $# -gt 0 ]]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
fi
[[ ${#files[@]} -eq 0 ]] && exit 0
if [[ $check == 1 ]]; then
  status=0
  for file in "${files[@]}"; do
    if ! clang-format "$file" | cmp -s "$file" -; then
      echo "$file"
      status=1
    fi
  done
  exit $status
fi
clang-format -i "${files[@]}"
