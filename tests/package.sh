#!/usr/bin/env bash
# Builds the Debian packages, checks what they declare and install (desktop
# entries, AppStream metainfo, icons), and unpacks them into a scratch root
# where the end-to-end tests then run the installed programs.
#   tests/package.sh BUILD_DIR ROOT
set -euo pipefail
build=$1
root=$2
version=1.00

fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok - $*"; }

rm -rf "$root" "$build/packages"
mkdir -p "$root"
(cd "$build" && cpack -B packages >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log"; fail "cpack"; }

for program in nightpad sunpad; do
    id=org.brivo.$program
    deb="$build/packages/${program}_${version}_$(dpkg --print-architecture).deb"
    [ -f "$deb" ] || fail "no package $deb"
    [ "$(dpkg-deb -f "$deb" Version)" == "$version" ] || fail "$program: version $(dpkg-deb -f "$deb" Version)"
    dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "$program: Depends lacks the Qt libraries"
    ok "$program package $version, depends: $(dpkg-deb -f "$deb" Depends)"
    dpkg-deb -x "$deb" "$root"

    [ -x "$root/usr/bin/$program" ] || fail "$program: no program in bin/"
    desktop="$root/usr/share/applications/$id.desktop"
    metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
    desktop-file-validate "$desktop" || fail "$desktop does not validate"
    appstreamcli validate --no-net "$metainfo" >/dev/null || {
        appstreamcli validate --no-net "$metainfo"
        fail "$metainfo does not validate"
    }
    ok "$program desktop entry and metainfo validate"
    for line in "Exec=$program" "Icon=$id" "StartupWMClass=$program" "Categories=Utility;Calculator;"; do
        grep -qxF "$line" "$desktop" || fail "$desktop lacks $line"
    done
    for key in "Name\[ru\]" GenericName Comment Keywords "Keywords\[ru\]"; do
        grep -q "^$key=." "$desktop" || fail "$desktop lacks $key"
    done
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"
    grep -qF "<release version=\"$version\"" "$metainfo" || fail "release $version"
    for size in 16 24 32 48 64 128 256; do
        png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
        file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a $size px PNG"
    done
    grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "no SVG icon"
    ok "$program icons, launcher fields and release"
done
dpkg-deb -f "$build/packages/nightpad_${version}_$(dpkg --print-architecture).deb" Recommends |
    grep -q fonts-urw-base35 || fail "nightpad does not recommend the font package of its substitutes"
echo "packages built and unpacked into $root"
