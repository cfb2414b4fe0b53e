#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's Unicode tables (core/unicode_tables.h) against this
machine's Unicode data, whichever of the two is the newer version.

  tests/unicode_tables_check.py core/unicode_tables.h [UNICODE_DATA_DIR]

Of the same version, the tables are what core/generate_unicode_tables.sh
makes, line for line. Of different versions, every code point is judged by
the properties the tables hold (decimal digit, default-ignorable, currency
sign): where the tables and the data disagree, the code point must be one
that the older of the two versions had not assigned. A property Unicode
keeps stable never changes for an assigned code point, so any other
difference is a table out of date or wrong."""

import re
import subprocess
import sys
from pathlib import Path


def version_key(version):
    return tuple(int(part) for part in version.split("."))


def table_sets(header):
    """The code points of each table in the header, and its version."""
    text = Path(header).read_text(encoding="utf-8")
    version = re.search(r'kUnicodeVersion\[\] = "([0-9.]+)"', text).group(1)
    sets = {}
    for name, body in re.findall(r"inline constexpr \w+ (k\w+)\[\] = \{(.*?)\n\};", text, re.S):
        points = set()
        for first, last in re.findall(r"\{0x([0-9A-F]+), 0x([0-9A-F]+)\}", body):
            points.update(range(int(first, 16), int(last, 16) + 1))
        for zero in re.findall(r"^\s+0x([0-9A-F]+),", body, re.M):
            points.update(range(int(zero, 16), int(zero, 16) + 10))  # a run of digits 0 to 9
        sets[name] = points
    return version, sets


def data_sets(directory):
    """The same properties from the Unicode data files, and their version."""
    directory = Path(directory)
    digits, currency, assigned = set(), set(), set()
    range_start = None
    for line in (directory / "UnicodeData.txt").read_text(encoding="utf-8").splitlines():
        fields = line.split(";")
        point, name, category = int(fields[0], 16), fields[1], fields[2]
        points = [point]
        if name.endswith(", First>"):
            range_start = point
            continue
        if name.endswith(", Last>"):
            points = range(range_start, point + 1)
        assigned.update(points)
        if category == "Nd":
            digits.update(points)
        elif category == "Sc":
            currency.update(points)
    properties = (directory / "DerivedCoreProperties.txt").read_text(encoding="utf-8")
    version = re.search(r"^# DerivedCoreProperties-([0-9.]+)\.txt", properties, re.M).group(1)
    ignorable = set()
    for first, last in re.findall(r"^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*; Default_Ignorable_Code_Point\b",
                                  properties, re.M):
        ignorable.update(range(int(first, 16), int(last or first, 16) + 1))
    ages = {}
    for first, last, age in re.findall(r"^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*; ([0-9.]+)",
                                       (directory / "DerivedAge.txt").read_text(encoding="utf-8"), re.M):
        for point in range(int(first, 16), int(last or first, 16) + 1):
            ages[point] = version_key(age)
    sets = {"kDigitZeros": digits, "kDefaultIgnorables": ignorable, "kCurrencySigns": currency}
    return version, sets, assigned, ages


def main():
    header = sys.argv[1]
    directory = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/unicode"
    tables_version, tables = table_sets(header)
    data_version, data, assigned, ages = data_sets(directory)
    if tables_version == data_version:
        generator = Path(__file__).resolve().parent.parent / "core" / "generate_unicode_tables.sh"
        made = subprocess.run(["sh", str(generator), directory], check=True, capture_output=True, text=True).stdout
        if made != Path(header).read_text(encoding="utf-8"):
            print(f"{header} is not what the generator makes from Unicode {data_version}: regenerate it")
            return 1
        print(f"the tables are the generator's of Unicode {data_version}, this machine's")
        return 0

    tables_newer = version_key(tables_version) > version_key(data_version)
    older = min(tables_version, data_version, key=version_key)

    def new_since_older(point):
        # Assigned after the older version: unknown to the data when the
        # tables are newer, of a later age in the data when it is newer.
        if tables_newer:
            return point not in assigned
        return point in ages and ages[point] > version_key(older)

    faults = []
    for name, points in tables.items():
        for point in sorted(points ^ data[name]):
            if not new_since_older(point):
                where = "the tables" if point in points else f"Unicode {data_version}"
                faults.append(f"{name}: U+{point:04X} only in {where}")
    if faults:
        print(f"the tables (Unicode {tables_version}) and this machine's Unicode {data_version} disagree:")
        print("\n".join(faults[:40]))
        return 1
    sizes = ", ".join(f"{name} {len(points)}" for name, points in tables.items())
    print(f"the tables (Unicode {tables_version}) agree with this machine's Unicode {data_version} "
          f"on every code point both assign ({sizes})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
