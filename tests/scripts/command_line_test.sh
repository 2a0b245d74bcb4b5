#!/usr/bin/env bash
# The program's command line as a shell meets it: --help and --version print and end without a
# display (the toolkit is pointed at an X server that is not there, which would end a start that
# opened it), an unknown option ends with 2 and names the option.
#
#   tests/scripts/command_line_test.sh <path of the nelvox program>
set -uo pipefail
program=$1
export QT_QPA_PLATFORM=xcb DISPLAY= WAYLAND_DISPLAY=
failed=0

check() { # what, expected exit code, pattern of the output, command...
  local what=$1 code=$2 pattern=$3
  shift 3
  local out rc
  out=$("$@" 2>&1)
  rc=$?
  if [[ $rc != "$code" || $out != *$pattern* ]]; then
    echo "FAIL: $what: exit $rc (expected $code), output:" >&2
    echo "$out" >&2
    failed=1
  fi
}

check "--help" 0 "--service-host <url>" "$program" --help
check "--help lists --sign-in" 0 "--sign-in <account>" "$program" --help
check "--help lists --shortcut" 0 "--shortcut <identifier>" "$program" --help
check "--version" 0 "nelvox " "$program" --version
check "an unknown option" 2 "Unknown option 'no-such-option'" "$program" --no-such-option
check "a missing value" 2 "Missing value after '--service-host'" "$program" --service-host
exit $failed
