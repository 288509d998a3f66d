#!/usr/bin/env bash
# Builds the release program (the win32 preset's Orvanta.exe) from a
# committed tree and packs what players download, in dist/ (emptied first):
#   Orvanta-<version>-win32.zip   when HEAD carries the tag v<version>;
#   Orvanta-<version>-snapshot-<commit>-win32.zip   otherwise.
#     Orvanta.exe, readme.txt, LICENSE, THIRD-PARTY-NOTICES.txt, CHANGES.md
#   Orvanta.exe                   the same bytes as the one in the zip
#   SHA256SUMS                    sha256sum lines for the zip and the exe
# The version is read from resources/Version.h and must have its section in
# CHANGES.md. readme.txt is resources/readme.txt with the version and the
# commit's date filled in. The text files go into the zip in UTF-8 with a
# byte-order mark and with CRLF line ends: Notepad on Windows 7 reads the
# mark and needs the CR.
# The zip is the same bytes on every run of one commit: its entries are dated
# with the commit's time, in a fixed order, with fixed attributes (Orvanta.exe
# itself builds reproducibly, scripts/reproducible.sh).
#
# --uncommitted packs a tree with uncommitted changes anyway, as
# Orvanta-<version>-snapshot-<commit>-modified-win32.zip: for the tests of
# a working tree (scripts/test32.sh), never for players.
set -euo pipefail
cd "$(dirname "$0")/.."

uncommitted=false
case ${1-} in
--uncommitted) uncommitted=true ;;
"") ;;
*) echo "usage: bash scripts/release.sh [--uncommitted]" >&2; exit 2 ;;
esac

fail() { echo "release: $*" >&2; exit 1; }

part() { sed -n "s/^#define ORVANTA_VERSION_$1 \\([0-9]\\+\\)\$/\\1/p" resources/Version.h; }
version="$(part MAJOR).$(part MINOR).$(part PATCH).$(part BUILD)"
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] ||
  fail "cannot read the version from resources/Version.h (got '$version')"

# What the zip must carry beside the program: the licence, the notices the
# statically linked runtime asks to ship with it, the changelog, the readme.
for file in LICENSE THIRD-PARTY-NOTICES.txt CHANGES.md resources/readme.txt; do
  [[ -s $file ]] || fail "$file is missing or empty; no zip is written without it"
done
grep -Eq "^## \\[${version//./\\.}\\] - [0-9]{4}-[0-9]{2}(-[0-9]{2})?\$" CHANGES.md ||
  fail "CHANGES.md has no section '## [$version] - <date>' for the version in resources/Version.h"

# A release is built from a commit, so that its tag or its hash names what is
# in it: edited or new files would ship code that no commit holds.
changes=$(git status --porcelain)
commit=$(git rev-parse --short=10 HEAD)
if [[ -n $changes ]]; then
  if ! $uncommitted; then
    echo "release: the tree has uncommitted changes (git status --porcelain):" >&2
    echo "$changes" | head -20 >&2
    fail "commit them (or remove the new files) first: a release is built from a commit"
  fi
  zip=Orvanta-$version-snapshot-$commit-modified-win32.zip
elif git tag --points-at HEAD | grep -qxF "v$version"; then
  zip=Orvanta-$version-win32.zip
else
  zip=Orvanta-$version-snapshot-$commit-win32.zip
fi
when=$(git log -1 --format=%ct HEAD)

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs" --target Orvanta >/dev/null
exe=build/win32/ui/Orvanta.exe

mkdir -p dist
find dist -mindepth 1 -delete

python3 - "$exe" "dist/$zip" "$version" "$when" <<'PY'
import re, sys, time, zipfile

exe, out, version, when = sys.argv[1:]
stamp = time.gmtime(int(when))
months = ("января февраля марта апреля мая июня июля августа сентября октября "
          "ноября декабря").split()
date = "%d %s %d г." % (stamp.tm_mday, months[stamp.tm_mon - 1], stamp.tm_year)

def notepad_text(path, fill=False):
    text = open(path, encoding="utf-8-sig").read()
    if fill:
        text = text.replace("@VERSION@", version).replace("@DATE@", date)
        left = re.findall(r"@[A-Z]+@", text)
        if left:
            sys.exit("release: %s has unknown fields %s" % (path, ", ".join(left)))
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    return b"\xef\xbb\xbf" + text.encode("utf-8")

entries = (
    ("Orvanta.exe", open(exe, "rb").read()),
    ("readme.txt", notepad_text("resources/readme.txt", fill=True)),
    ("LICENSE", notepad_text("LICENSE")),
    ("THIRD-PARTY-NOTICES.txt", notepad_text("THIRD-PARTY-NOTICES.txt")),
    ("CHANGES.md", notepad_text("CHANGES.md")),
)
with zipfile.ZipFile(out, "w") as z:
    for name, data in entries:
        # The commit's time in UTC: a zip's dates carry no time zone.
        info = zipfile.ZipInfo(name, date_time=stamp[:6])
        info.create_system = 0  # MS-DOS: no Unix owner or mode bits
        info.external_attr = 0x20  # the archive attribute, as Explorer sets it
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, data, compresslevel=9)
PY

# The exe in the zip carries the version the zip is named for, in its fixed
# version numbers and in its FileVersion string (the information page shows
# the same string: the window tests compare it with the program's resource).
# It is also put beside the zip, its bytes taken from the zip.
python3 - "dist/$zip" "$version" dist/Orvanta.exe <<'PY' || { find dist -mindepth 1 -delete; exit 1; }
import struct, sys, zipfile

archive, version, beside = sys.argv[1:]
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
with open(beside, "wb") as f:
    f.write(exe)
PY

(cd dist && sha256sum "$zip" Orvanta.exe >SHA256SUMS && sha256sum --quiet -c SHA256SUMS) ||
  fail "dist/SHA256SUMS does not check"

echo "release: dist/$zip ($(stat -c %s "dist/$zip") bytes)"
cat dist/SHA256SUMS
