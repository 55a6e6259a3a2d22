#!/usr/bin/env python3
"""Sums up a test run from the GoogleTest XML reports the test programs wrote.

Usage: test-report.py <report folder> [<failed entries file>]

Prints every failed case, every skipped case with its reason and one closing
line with the counts. A skip must say why (a fact of the machine); a case
skipped without a reason, as a failed suite set-up leaves its cases, counts as
failed. Entries ctest saw fail without a failed case in their report (a crash,
a time-out, a failed set-up) count as failed too. Exits 1 if anything failed.
"""
import pathlib
import sys
import xml.etree.ElementTree as ET


def reason_of(element):
    """GoogleTest's message is 'file:line' then the text given to the skip."""
    text = element.get("message") or element.text or ""
    lines = text.strip().splitlines()
    where = lines[0] if lines else ""
    return where, " ".join(line.strip() for line in lines[1:]).strip()


def main():
    folder = pathlib.Path(sys.argv[1])
    failed_entries = []
    if len(sys.argv) > 2 and pathlib.Path(sys.argv[2]).exists():
        for line in pathlib.Path(sys.argv[2]).read_text().splitlines():
            name = line.split(":", 1)[-1].strip()
            if name:
                failed_entries.append(name)

    passed, failed, skipped = 0, [], []
    for report in sorted(folder.glob("*.xml")):
        try:
            root = ET.parse(report).getroot()
        except ET.ParseError as error:
            failed.append((report.stem, f"unreadable report: {error}"))
            continue
        for case in root.iter("testcase"):
            name = f"{case.get('classname')}.{case.get('name')}"
            failure = case.find("failure")
            skip = case.find("skipped")
            if failure is not None:
                failed.append((name, reason_of(failure)[0]))
            elif skip is not None or case.get("result") == "skipped":
                where, why = reason_of(skip) if skip is not None else ("", "")
                if why:
                    skipped.append((name, why, where))
                else:
                    failed.append((name, "skipped without a reason (did its suite's set-up fail?)"))
            elif case.get("status") == "run":
                passed += 1

    failed_cases = {name for name, _ in failed}
    for entry in failed_entries:
        # An entry's cases that failed are already counted; one that ended
        # without any (crash, time-out, set-up) counts once.
        suite = entry.split(".", 1)[-1].split("#")[0]
        if not any(case.startswith(suite + ".") for case in failed_cases):
            failed.append((entry, "the test process failed (crash, time-out or set-up; see its output above)"))

    if failed:
        print("test: failed:")
        for name, why in failed:
            print(f"  {name}: {why}")
    if skipped:
        print("test: skipped (each for a fact of this machine):")
        for name, why, where in skipped:
            print(f"  {name}: {why} ({where})")
    print(f"cases: {passed} passed, {len(failed)} failed, {len(skipped)} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
