# What the tests of the Wine scripts share (wine-boot-test.sh, wine-desktop-test.sh,
# dialog-harness-test.sh source it).
failed=0

# check NAME WHAT COMMAND...: a COMMAND that fails is case NAME's fault WHAT.
check() {
  local name=$1 what=$2
  shift 2
  if ! "$@"; then
    echo "FAILED $name: $what" >&2
    failed=1
  fi
}

# holds NAME FILE LINES: FILE holds every line of LINES, which are separated by ';'; with no
# LINES, FILE is empty.
holds() {
  local name=$1 file=$2 line want
  if [ -z "$3" ]; then
    check "$name" "output: $(cat "$file")" [ ! -s "$file" ]
    return
  fi
  IFS=';' read -ra want <<<"$3"
  for line in "${want[@]}"; do
    check "$name" "no \"$line\" in: $(cat "$file")" grep -qF -- "$line" "$file"
  done
}

# pe32 FILE: a 32-bit program's header: "MZ", the PE header at 64, machine 14c.
pe32() {
  printf 'MZ' >"$1"
  head -c 58 /dev/zero >>"$1"
  printf '\100\000\000\000PE\000\000\114\001' >>"$1"
}
