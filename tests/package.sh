#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages, checks what they declare and install (desktop
# entries, AppStream metainfo, icons, manual pages, copyright, changelog,
# hardening) and what lintian says of them, and unpacks them into a scratch
# root where the end-to-end tests then run the installed programs.
#   tests/package.sh BUILD_DIR ROOT
set -euo pipefail
export LC_ALL=C.UTF-8
unset LANGUAGE
build=$1
root=$2
changelog="$(dirname "$0")/../packaging/changelog"
version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$changelog")
release_date=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n 1)" +%F)

fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok - $*"; }

rm -rf "$root" "$build/packages" "$build/package-scratch"
mkdir -p "$root" "$build/package-scratch"
# lintian and the other tools write their temporary files below the build tree.
export TMPDIR=$build/package-scratch
trap 'rm -rf "$build/package-scratch"' EXIT
# As ./dev package makes them (umask 022, as dpkg-buildpackage sets it).
(umask 022 && cd "$build" && cpack -G DEB -B "$build/packages" >"$build/cpack.log" 2>&1) ||
    { cat "$build/cpack.log"; fail "cpack"; }
rm -rf "$build/packages/_CPack_Packages"

# What no program built here can show, asked of hardening-check no more.
# Debian 12's and 13's C start-up files carry no IBT/SHSTK mark, so the
# linker drops it from every program: control-flow protection cannot show,
# whatever the flags. Debian 13's hardening-check looks for AArch64's branch
# protection on every architecture; only arm64 has it.
unshown_hardening=(--nocfprotection)
hardening_options=$(hardening-check --help 2>&1 || true)
if [ "$(dpkg --print-architecture)" != arm64 ] && grep -q -- --nobranchprotection <<<"$hardening_options"; then
    unshown_hardening+=(--nobranchprotection)
fi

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
    # Pedantic, and every error and warning counts, bar one: the programs
    # have no homepage, and AppStream 1.0 warns of a missing one (0.16 did
    # not); an invented address would be false. AppStream 0.16 notes the
    # developer tag as unknown, 1.0 the older developer_name as deprecated:
    # both are infos.
    if ! validation=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1); then
        faults=$(grep -E '^[EW]: ' <<<"$validation" | grep -vE '^W: [^ ]+:~: url-homepage-missing$' || true)
        if [ -n "$faults" ] || ! grep -qE '^W: [^ ]+:~: url-homepage-missing$' <<<"$validation"; then
            echo "$validation"
            fail "$metainfo does not validate"
        fi
    fi
    ok "$program desktop entry and metainfo validate"
    # The developer is named with an id and a name. Where the validator
    # reads the developer tag (AppStream 1.0; 0.16 calls it unknown), its
    # notes of a developer or an id missing are infos, and count here.
    if grep -qE '^I: [^ ]+: unknown-tag developer$' <<<"$validation"; then
        ok "$program developer: not read by AppStream $(appstreamcli --version | sed 's/.* //'), which knows no developer tag"
    else
        missing=$(grep -E '^[IWE]: [^ ]+: developer-(info|id|name)-missing$' <<<"$validation" || true)
        [ -z "$missing" ] || fail "$metainfo: $missing"
        ok "$program developer named with an id and a name"
    fi
    for line in "Exec=$program" "Icon=$id" "StartupWMClass=$program" "Categories=Utility;Calculator;"; do
        grep -qxF "$line" "$desktop" || fail "$desktop lacks $line"
    done
    for key in "Name\[ru\]" GenericName Comment Keywords "Keywords\[ru\]"; do
        grep -q "^$key=." "$desktop" || fail "$desktop lacks $key"
    done
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"
    grep -qF "<release version=\"$version\" date=\"$release_date\"/>" "$metainfo" ||
        fail "release $version of $release_date"
    for size in 16 24 32 48 64 128 256; do
        png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
        file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a $size px PNG"
    done
    grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "no SVG icon"
    ok "$program icons, launcher fields and release"

    man_page="$root/usr/share/man/man1/$program.1.gz"
    [ -f "$man_page" ] || fail "$program: no manual page"
    warnings=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$program manual page: $warnings"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYBOARD NUMBERS ENVIRONMENT FILES "EXIT STATUS"; do
        MANWIDTH=80 man -l "$man_page" 2>/dev/null | grep -qx "$section" || fail "$program manual page lacks $section"
    done
    # A minus sign (the "-" button, a negative number, an exponent, an
    # option) is roff's \-; a bare "-" is a hyphen, which only joins a word
    # to the word after it. Debian's man prints both alike, so the source
    # is read (bar comments and the date).
    hyphens=$(zcat "$man_page" | perl -CSD -ne 'next if /^\.(\\"|TH )/;
        while (/(?<!\\)-/g) {
            my $before = pos() > 1 ? substr($_, pos() - 2, 1) : "";
            print "line $.: $_" unless $before =~ /[\p{L}\p{N}]/ && substr($_, pos(), 1) =~ /\p{L}/;
        }')
    [ -z "$hyphens" ] || fail "$program manual page has a hyphen for a minus sign: $hyphens"
    doc="$root/usr/share/doc/$program"
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
        fail "$program: copyright is not machine-readable"
    zcat "$doc/changelog.gz" | head -n 1 | grep -qF "($version)" || fail "$program: changelog is not at $version"
    dpkg-deb -f "$deb" Recommends | grep -q qt6-wayland || fail "$program does not recommend qt6-wayland"
    grep -qF '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "$program: no project licence"
    hardening-check "${unshown_hardening[@]}" "$root/usr/bin/$program" || fail "$program: hardening"
    ok "$program manual page, copyright, changelog and hardening"
done

# lintian warns that it should not run as root, and runs; any E: or W: fails,
# bar one. Debian 13's lintian runs appstreamcli validate-tree, which fails
# on AppStream 1.0's warning of the missing homepage (the metainfo check
# above accepts that warning alone); Debian 12's knows no such tag, and an
# override of it in the package would be an error there.
lintian_options=(--fail-on error,warning)
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
    lintian_options+=(--suppress-tags appstream-metadata-validation-failed)
fi
lintian_log="$build/lintian.log"
lintian "${lintian_options[@]}" "$build"/packages/*.deb >"$lintian_log" 2>&1 || {
    cat "$lintian_log"
    fail "lintian"
}
ok "lintian: no error or warning"
dpkg-deb -f "$build/packages/nightpad_${version}_$(dpkg --print-architecture).deb" Recommends |
    grep -q fonts-urw-base35 || fail "nightpad does not recommend the font package of its substitutes"
dpkg-deb -f "$build/packages/sunpad_${version}_$(dpkg --print-architecture).deb" Recommends |
    grep -q qt6-translations-l10n || fail "sunpad does not recommend Qt's translations"
echo "packages built and unpacked into $root"
