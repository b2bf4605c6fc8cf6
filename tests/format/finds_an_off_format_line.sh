#!/usr/bin/env bash
# The format check on a small checkout of its own: a file committed in format, then a
# line changed out of it, which the check must name; the line before it, unchanged
# and out of format too, must not be named.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
git init -q
cp "$root/.clang-format" .
printf 'int  kept ( ) ;\nint changed();\n' > a.cpp
git add -A
git -c user.name=t -c user.email=t@t commit -qm base
printf 'int  kept ( ) ;\nint    changed( );\n' > a.cpp
bash "$root/scripts/check-format.sh" HEAD "$work"
