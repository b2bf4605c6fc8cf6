#!/usr/bin/env bash
# Fails when two top folders of the tree include each other, directly or round a
# longer circle, when two sub-folders of core/ do, when the records folder includes
# anything of ours but itself, or when the host reaches into the plug-in or its
# editor: it learns about them only through the records and the plug-in's answers;
# or when the editor includes of core/ and platform/ more than the seam's header and
# the stateless helpers its module compiles in: everything else it reaches through the
# plug-in's table.
# Tests sit above everything and are left out. `make test` runs it on the tree; the
# optional argument names another tree (the check's own test gives it a circle).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

folders=(records platform engine core editor host package bench)
edges=$(
  for from in "${folders[@]}"; do
    [ -d "$from" ] || continue
    grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$from" \
        --include='*.h' --include='*.cpp' --include='*.inc' |
      sed -E 's/.*"([a-z_]+)\/$/\1/' | sort -u |
      while read -r to; do
        [ "$to" != "$from" ] && [ -d "$to" ] && printf '%s %s\n' "$from" "$to"
      done
  done
)

# core/'s sub-folders are layers of their own: "core/<from>/" including "core/<to>/".
core_edges=$(
  for dir in core/*/; do
    [ -d "$dir" ] || continue
    from=$(basename "$dir")
    (grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"core/[a-z_]+/' "$dir" \
        --include='*.h' --include='*.cpp' --include='*.inc' || true) |
      sed -E 's/.*"core\/([a-z_]+)\/$/\1/' | sort -u |
      while read -r to; do
        if [ "$to" != "$from" ] && [ -d "core/$to" ]; then printf '%s %s\n' "$from" "$to"; fi
      done
  done
)

# What the editor may include of core/ and platform/: the seam's table, and the headers
# of the helpers that hold no state, whose sources editor/CMakeLists.txt compiles into
# the module.
editor_allowed='core/editor_link/editor_boundary.h
core/base/entry_guard.h
core/control_data/control_data_options.h
core/control_data/plugin_data.h
core/strings/names.h
core/strings/pstrings.h
core/strings/scratch_ring.h
platform/file_status.h'
editor_beyond=""
if [ -d editor ]; then
  editor_beyond=$(
    (grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"(core|platform)/[^"]+"' editor \
        --include='*.h' --include='*.cpp' --include='*.inc' || true) |
      sed -E 's/.*"([^"]+)"$/\1/' | sort -u | (grep -vxF "$editor_allowed" || true)
  )
fi

status=0
if [ -n "$editor_beyond" ]; then
  echo "editor/ reaches the plug-in only through its table; it includes beyond the seam:" >&2
  sed 's/^/  editor\/ includes beyond the seam: /' <<<"$editor_beyond" >&2
  status=1
fi
if grep -q '^records ' <<<"$edges"; then
  echo "records/ must include nothing of ours outside it; it includes:" >&2
  grep '^records ' <<<"$edges" | sed 's/^/  /' >&2
  status=1
fi
if reached=$(grep -E '^host (core|engine|editor)$' <<<"$edges"); then
  echo "host/ reaches the plug-in only through records/; it includes:" >&2
  sed 's/^/  /' <<<"$reached" >&2
  status=1
fi
# tsort names the folders of a circle on standard error and fails.
if ! out=$(tsort <<<"$edges" 2>&1 >/dev/null) || [ -n "$out" ]; then
  echo "folders that include each other (a circle of includes):" >&2
  sed 's/^/  /' <<<"$out" >&2
  status=1
fi
if ! out=$(tsort <<<"$core_edges" 2>&1 >/dev/null) || [ -n "$out" ]; then
  echo "core's sub-folders that include each other (a circle of includes):" >&2
  sed 's/^/  /' <<<"$out" >&2
  status=1
fi
[ $status -eq 0 ] && echo "layers: no circle between folders or between core's sub-folders; the editor includes only the seam"
exit $status
