#!/usr/bin/env bash
# Builds the release program (the win32 preset's Orvanta.exe) and packs what
# players download:
#   dist/Orvanta-<version>-win32.zip  Orvanta.exe and readme.txt
#   dist/SHA256SUMS                   sha256sum lines for the zip and the exe
# The version is read from resources/Version.h. The readme is
# resources/readme.txt, kept in Windows-1251 with CRLF line ends so that
# Notepad on a Russian Windows 7 shows it as it is.
# The zip is the same bytes on every run: fixed entry dates and attributes,
# entries in a fixed order (Orvanta.exe itself builds reproducibly,
# scripts/reproducible.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs" --target Orvanta >/dev/null

part() { sed -n "s/^#define ORVANTA_VERSION_$1 \\([0-9]\\+\\)\$/\\1/p" resources/Version.h; }
version="$(part MAJOR).$(part MINOR).$(part PATCH).$(part BUILD)"
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] ||
  { echo "release: cannot read the version from resources/Version.h (got '$version')" >&2; exit 1; }

exe=build/win32/ui/Orvanta.exe
zip=Orvanta-$version-win32.zip
mkdir -p dist
rm -f "dist/$zip" dist/SHA256SUMS

python3 - "$exe" resources/readme.txt "dist/$zip" <<'PY'
import sys, zipfile

exe, readme, out = sys.argv[1:]
with zipfile.ZipFile(out, "w") as z:
    for path, name in ((exe, "Orvanta.exe"), (readme, "readme.txt")):
        info = zipfile.ZipInfo(name, date_time=(2010, 4, 1, 0, 0, 0))
        info.create_system = 0  # MS-DOS: no Unix owner or mode bits
        info.external_attr = 0x20  # the archive attribute, as Explorer sets it
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(path, "rb") as f:
            z.writestr(info, f.read(), compresslevel=9)
PY

# The exe in the zip carries the version the zip is named for, in its fixed
# version numbers and in its FileVersion string (the information page shows
# the same string: the window tests compare it with the program's resource).
python3 - "dist/$zip" "$version" <<'PY' || { rm -f "dist/$zip"; exit 1; }
import struct, sys, zipfile

archive, version = sys.argv[1:]
exe = zipfile.ZipFile(archive).read("Orvanta.exe")
at = exe.find(struct.pack("<I", 0xFEEF04BD))  # VS_FIXEDFILEINFO's signature
if at < 0:
    sys.exit("release: Orvanta.exe has no version resource")
ms, ls = struct.unpack_from("<II", exe, at + 8)
fixed = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
key = "FileVersion\0".encode("utf-16-le")
at = exe.find(key)
if at < 0:
    sys.exit("release: Orvanta.exe's version resource has no FileVersion")
at += len(key)
while exe[at:at + 2] == b"\0\0":  # the padding to the value
    at += 2
end = at
while exe[end:end + 2] != b"\0\0":
    end += 2
text = exe[at:end].decode("utf-16-le")
if fixed != version or text != version:
    sys.exit("release: %s holds an Orvanta.exe of version %s (FileVersion '%s')" % (archive, fixed, text))
PY

checksum() { echo "$(sha256sum <"$1" | cut -d' ' -f1)  $2"; }
{ checksum "dist/$zip" "$zip"; checksum "$exe" Orvanta.exe; } >dist/SHA256SUMS

echo "release: dist/$zip ($(stat -c %s "dist/$zip") bytes)"
cat dist/SHA256SUMS
