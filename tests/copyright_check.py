#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""packaging/copyright against the licences the files really have.

  tests/copyright_check.py SOURCE_DIR

Each file's licence is what reuse reads from its SPDX lines, its .license
file or .reuse/dep5. The copyright file's Files paragraphs give each file
a licence as Debian reads them (the last paragraph whose patterns match
wins; "*" matches any characters, "/" too): it must be the same licence,
under its Debian short name, and every licence named must have a
paragraph of its own with its text, or the place of its text on Debian
systems, which must be there."""

import fnmatch
import re
import subprocess
import sys
from pathlib import Path

# SPDX identifiers and their names in Debian copyright files.
DEBIAN_NAMES = {"GPL-3.0-or-later": "GPL-3+", "CC0-1.0": "CC0-1.0"}


def licences_by_file(source):
    """Each file's licence expression, as reuse reads it."""
    spdx = subprocess.run(["reuse", "--root", source, "spdx"], check=True, capture_output=True, text=True).stdout
    licences = {}
    name = None
    for line in spdx.splitlines():
        if line.startswith("FileName: "):
            name = line.removeprefix("FileName: ").removeprefix("./")
        elif line.startswith("LicenseInfoInFile: ") and name is not None:
            licences.setdefault(name, set()).add(line.removeprefix("LicenseInfoInFile: "))
    return licences


def paragraphs(copyright_file):
    """The copyright file's paragraphs, each a dict of its fields (a
    continued field's lines joined by newlines)."""
    result = []
    for block in re.split(r"\n\s*\n", Path(copyright_file).read_text(encoding="utf-8").strip()):
        fields = {}
        field = None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and field:
                fields[field] += "\n" + line.strip()
            else:
                field, _, value = line.partition(":")
                fields[field] = value.strip()
        result.append(fields)
    return result


def main():
    source = sys.argv[1]
    licences = licences_by_file(source)
    stanzas = paragraphs(Path(source) / "packaging" / "copyright")
    files = [(stanza["Files"].split(), stanza["License"].split("\n")[0]) for stanza in stanzas if "Files" in stanza]
    texts = {stanza["License"].split("\n")[0]: stanza["License"] for stanza in stanzas if "Files" not in stanza
             and "License" in stanza}
    faults = []
    for name, expression in sorted(licences.items()):
        matching = [licence for patterns, licence in files if any(fnmatch.fnmatchcase(name, p) for p in patterns)]
        if not matching:
            faults.append(f"{name}: in no Files paragraph")
            continue
        wanted = {DEBIAN_NAMES.get(spdx, f"(no Debian name for {spdx})") for spdx in expression}
        if {matching[-1]} != wanted:
            faults.append(f"{name}: {' and '.join(sorted(expression))} (Debian's {', '.join(sorted(wanted))}), "
                          f"but the copyright file says {matching[-1]}")
    for licence in sorted({licence for _, licence in files}):
        text = texts.get(licence, "")
        if len(text.splitlines()) < 2:
            faults.append(f"licence {licence}: no paragraph with its text")
        for common in re.findall(r"/usr/share/common-licenses/[\w.+-]+", text):
            if not Path(common).exists():
                faults.append(f"licence {licence}: {common} is not on this system")
    if faults:
        print("packaging/copyright does not say what the files' licences are:")
        print("\n".join(faults[:40]))
        return 1
    counts = {}
    for expression in licences.values():
        for spdx in expression:
            counts[spdx] = counts.get(spdx, 0) + 1
    print("packaging/copyright names every file's licence: " +
          ", ".join(f"{count} files {spdx}" for spdx, count in sorted(counts.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
