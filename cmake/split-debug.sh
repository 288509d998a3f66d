#!/bin/sh
# Linker launcher of a release program (cmake/ReleaseProgram.cmake):
#   split-debug.sh OBJCOPY LINK-COMMAND...
# Runs the link command, then moves the program's symbols and debug
# information into PROGRAM.debug beside it and strips the program, which keeps
# only a .gnu_debuglink section naming that file (its name, no folder, and
# its CRC). gdb and addr2line find the file beside the program:
#   i686-w64-mingw32-addr2line -f -C -e Orvanta.exe.debug 0x4015c4
# prints the function and e.g. build/ui/./ui/Main.cpp:10: the build's folder
# of the object, then the source's path in the repository after the "./".
set -eu
objcopy=$1
shift
"$@"

out=
prev=
for arg in "$@"; do
  [ "$prev" = -o ] && out=$arg
  prev=$arg
done
[ -n "$out" ] || { echo "split-debug.sh: the link command names no -o output" >&2; exit 1; }

cd "$(dirname "$out")"
name=$(basename "$out")
# objcopy writes the current time into a PE file's header unless
# SOURCE_DATE_EPOCH gives one: 0, as the linker's --no-insert-timestamp.
SOURCE_DATE_EPOCH=0 "$objcopy" --only-keep-debug "$name" "$name.debug"
SOURCE_DATE_EPOCH=0 "$objcopy" --strip-all --add-gnu-debuglink="$name.debug" "$name"
