#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Two builds of one commit give the same packages: Debian's reprotest runs
# `./dev package` on the tree as `git archive` gives it, once plainly and once
# with its variations (build path, time, time zone, locale, umask, file
# order, CPU count, kernel name, address layout, home, environment, PATH),
# and the plain build's packages must also be those built from the checkout
# in BUILD_DIR/packages, and those of a build folder outside the tree.
# Left out: the variations that need a second user
# (user_group) and another host name (domain_host); and file order where
# FUSE, which disorderfs needs, cannot be used (the test says so).
#   tests/reproducible.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$(realpath "$1")
build=$(realpath "$2")
scratch=$build/reproducible
rm -rf "$scratch"
mkdir -p "$scratch/tmp"
# reprotest, diffoscope and the builds write their temporary files here.
export TMPDIR=$scratch/tmp
fail() { echo "FAIL: $*" >&2; exit 1; }

# The commit as `git archive` writes it; a tree with changes not yet
# committed as its tracked and new files; a tree outside git without its
# build folders.
tree=$scratch/source
mkdir "$tree"
if ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    tar -C "$source" --exclude='./build*' -cf - . | tar -C "$tree" -xf -
elif [ -z "$(git -C "$source" status --porcelain)" ]; then
    git -C "$source" archive HEAD | tar -x -C "$tree"
else
    echo "# the tree has changes that are not committed: its files are copied, not git archive's"
    # Files deleted but not yet committed are still listed as cached.
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        (cd "$source" && while IFS= read -r -d '' file; do
            [ -e "$file" ] && printf '%s\0' "$file"
        done | tar --null -T - -cf -) | tar -x -C "$tree"
fi

# A build folder outside the source folder, at another depth, which the
# file-name maps must cover apart from the source folder's: built beside
# reprotest's two builds, and checked after them.
outside=$scratch/outside/at/another/depth
(cd "$tree" && exec ./dev package "$outside" >"$scratch/outside.log" 2>&1) &
outside_pid=$!
trap 'kill "$outside_pid" 2>/dev/null || true; wait "$outside_pid" 2>/dev/null || true' EXIT

variations=+all,-user_group,-domain_host
if [ ! -r /dev/fuse ] || [ ! -w /dev/fuse ] || ! command -v disorderfs >/dev/null; then
    echo "# FUSE cannot be used here: the file order is not varied"
    variations+=,-fileordering
fi
if ! reprotest --verbosity 1 --min-cpus 1 --variations="$variations" --store-dir "$scratch/store" \
    --diffoscope-arg=--exclude-directory-metadata=yes --diffoscope-arg=--text="$scratch/diffoscope.txt" \
    -s "$tree" "./dev package out" "out/packages/*.deb" >"$scratch/reprotest.log" 2>&1; then
    tail -n 30 "$scratch/reprotest.log" >&2
    [ ! -s "$scratch/diffoscope.txt" ] || { echo "diffoscope's summary:" >&2; grep -E '^(│ )*(├──|---|\+\+\+)' "$scratch/diffoscope.txt" | head -n 60 >&2; }
    fail "the variations give other packages"
fi
echo "ok - reprotest: both builds give the same packages"

for deb in "$scratch"/store/control/source-root/out/packages/*.deb; do
    name=$(basename "$deb")
    [ -f "$build/packages/$name" ] || fail "no $name in $build/packages"
    if ! cmp -s "$deb" "$build/packages/$name"; then
        diffoscope --exclude-directory-metadata=yes --text "$scratch/checkout.txt" "$deb" "$build/packages/$name" >/dev/null 2>&1 || true
        grep -E '^(│ )*(├──|---|\+\+\+)' "$scratch/checkout.txt" | head -n 60 >&2
        fail "$name from the git archive differs from the checkout's"
    fi
    echo "ok - $name from the git archive is the checkout's: $(sha256sum <"$deb" | cut -c 1-16)"
done
# The build folder outside the source folder: the same packages, and
# neither folder's path anywhere in them.
wait "$outside_pid" || {
    tail -n 30 "$scratch/outside.log" >&2
    fail "no packages from a build folder outside the source folder"
}
for deb in "$outside"/packages/*.deb; do
    name=$(basename "$deb")
    unpacked=$scratch/outside/unpacked-$name
    dpkg-deb -x "$deb" "$unpacked"
    if grep -rlaF -e "$tree" -e "$outside" -e "$scratch" "$unpacked" >&2; then
        fail "$name from $outside holds the path of a build or source folder"
    fi
    cmp -s "$deb" "$build/packages/$name" || fail "$name from a build folder outside the source folder differs"
    echo "ok - $name from a build folder outside the source folder is the same, with no folder's path in it"
done
rm -rf "$scratch/tmp" "$scratch/source" "$scratch/outside"
