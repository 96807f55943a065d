#!/usr/bin/env bash
# Checks the shipped DLL's shape: a 32-bit PE that exports ImportTable and Linkage
# by name, imports nothing but system DLLs and carries no symbols or debug data. Exit 77 when the DLL is not built.
set -euo pipefail
dll=${1:?usage: check-dll.sh DLL}
[ -f "$dll" ] || { echo "no $dll: skipped"; exit 77; }
dump=$(i686-w64-mingw32-objdump -p "$dll")
fail=0
grep -q 'file format pei-i386' <<<"$(i686-w64-mingw32-objdump -f "$dll")" || { echo "not a 32-bit PE"; fail=1; }
for name in ImportTable Linkage; do
  grep -Eq "^[[:space:]]*\[ *[0-9]+\] $name\$" <<<"$dump" || { echo "export $name missing or decorated"; fail=1; }
done
allowed='^(kernel32|user32|gdi32|advapi32|comdlg32|comctl32|winmm|dsound|dinput8|ole32|oleaut32|msvcrt|shell32|version)\.dll$'
while read -r lib; do
  lower=$(tr 'A-Z' 'a-z' <<<"$lib")
  grep -Eq "$allowed" <<<"$lower" || { echo "imports non-system DLL $lib"; fail=1; }
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
# DirectInput is loaded at start-up, so that a system without it still runs the module.
grep -qi 'DLL Name: dinput8' <<<"$dump" && { echo "imports dinput8.dll: the module would not load without it"; fail=1; }
# Shipped without symbols or debug data; the build's own copy keeps them.
if i686-w64-mingw32-objdump -h "$dll" | grep -q '\.debug_'; then echo "debug data in the shipped DLL"; fail=1; fi
if i686-w64-mingw32-objdump -f "$dll" | grep -q 'HAS_SYMS'; then echo "a symbol table in the shipped DLL"; fail=1; fi
[ $fail -eq 0 ] && echo "DLL shape ok: $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | tr '\n' ' ')"
exit $fail
