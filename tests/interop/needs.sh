# Sourced by the interop tests: `needs PATH...` goes on when every path exists; otherwise it
# skips the test, or fails it on CI, where every one must be there.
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
