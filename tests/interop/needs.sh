# shellcheck shell=bash
# Sourced by the interop tests.

# `needs PATH...` goes on when every path exists; otherwise it skips the test, or fails it on CI,
# where every one must be there.
needs() {
  local needed
  for needed in "$@"; do
    if [ ! -e "$needed" ]; then
      if [ -n "${CI:-}" ]; then
        echo "Missing: $needed" >&2
        exit 1
      fi
      echo "SKIP: no $needed"
      exit 0
    fi
  done
}

# `choose_documents WHICH CORPUS DATA NAME...` sets `files` to the documents judged: with WHICH
# "all", every .rtf of the two folders; otherwise those NAMEs that either folder holds.
choose_documents() {
  local which=$1 corpus=$2 data=$3 name folder
  shift 3
  files=()
  if [ "$which" = all ]; then
    files=("$corpus"/*.rtf "$data"/*.rtf)
    return
  fi
  for name in "$@"; do
    for folder in "$corpus" "$data"; do
      [ -f "$folder/$name.rtf" ] && files+=("$folder/$name.rtf")
    done
  done
  return 0
}
