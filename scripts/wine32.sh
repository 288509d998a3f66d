#!/usr/bin/env bash
# Runs the 32-bit Wine that scripts/install-wine32.sh sets up, like wine:
#   scripts/wine32.sh PROGRAM ARGS...
# 32-bit Linux programs run under qemu here (through binfmt_misc). The Wine
# loader starts with the private root's dynamic loader (install-wine32.sh
# names it in the loader), which finds the i386 libraries in the root's
# folders named here, and every process Wine starts inherits them. qemu's
# own lookup of each path in a folder of its own (QEMU_LD_PREFIX, by default
# /usr/gnemul/qemu-i386) is turned off by "/": a fork can leave
# the lock of those lookups held for good (see install-wine32.sh). The
# server is the system's own 64-bit wineserver, of the same Wine version.
home=${WINE32_HOME:-/opt/orvanta-wine32}
root=$home/root
if [ ! -x "$root/usr/lib/wine/wine" ] || [ ! -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
  echo "wine32: 32-bit Wine is not set up: run scripts/install-deps.sh as root" >&2
  exit 1
fi
export QEMU_LD_PREFIX=/
export LD_LIBRARY_PATH=$root/lib/i386-linux-gnu:$root/usr/lib/i386-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
# shellcheck disable=SC2016 # $LIB is for the dynamic loader to expand
export LD_PRELOAD="$home/\$LIB/qemu-trapno.so"
export WINEARCH=win32
export WINESERVER=/usr/lib/wine/wineserver64

# Debian's 32-bit user32.dll imports zlib1.dll, which its Wine lacks: a new
# prefix gets MinGW's before Wine first starts in it.
prefix=${WINEPREFIX:-$HOME/.wine}
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix/drive_c/windows/system32"
  cp /usr/i686-w64-mingw32/lib/zlib1.dll "$prefix/drive_c/windows/system32/" || exit 1
fi
exec "$root/usr/lib/wine/wine" "$@"
