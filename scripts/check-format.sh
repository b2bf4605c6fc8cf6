#!/usr/bin/env bash
# Fails when a line changed against a base commit is not in the format .clang-format
# gives; the rest of the tree is left as it is. The base is the argument when one is
# given; on a branch, where it left the main line; on the main line itself, the
# commit before the last (a merge's first parent: everything the merge brought). A
# tree with no history to compare with checks nothing and says so.
# With a folder as the second argument, it checks that checkout instead.
set -euo pipefail
cd "${2:-$(dirname "$0")/..}"

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "format: not a git checkout; nothing checked"
  exit 0
fi

base=${1:-}
if [ -z "$base" ]; then
  head=$(git rev-parse HEAD)
  for main in main origin/main; do
    if mainline=$(git rev-parse -q --verify "$main^{commit}") && [ "$mainline" != "$head" ]; then
      base=$(git merge-base HEAD "$mainline") || base=
      # A branch that main has already taken in compares with main's tip.
      [ "$base" = "$head" ] && base=$mainline
      break
    fi
  done
  if [ -z "$base" ]; then
    if ! base=$(git rev-parse -q --verify "HEAD^1"); then
      echo "format: no earlier commit to compare with; nothing checked"
      exit 0
    fi
  fi
fi

# Renames are followed (-M), so a file that only moved has no line to check.
out=$(git diff -M -U0 --no-color "$base" -- '*.h' '*.cpp' '*.inc' ':!tests/layers' |
        clang-format-diff -p1 -regex '.*\.(h|cpp|inc)' 2>&1) || true
case "$out" in
  "")
    echo "format: the lines changed since ${base:0:12} keep .clang-format"
    exit 0 ;;
esac
echo "lines changed since ${base:0:12} that .clang-format writes otherwise (git diff -U0 $base | clang-format-diff -p1 -i fixes them):" >&2
printf '%s\n' "$out" >&2
exit 1
