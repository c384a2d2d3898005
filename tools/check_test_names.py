#!/usr/bin/env python3
"""Fails on a GoogleTest name of 80 characters or more, as CTest shows it.

  tools/check_test_names.py TEST_BINARY... [--max N]

The names are read from `TEST_BINARY --gtest_list_tests`, for each binary given: Suite.Test, and
for a parameterised or typed case Prefix/Suite.Test/Suffix (the value printed after '#' is not part
of the name, since the tests are discovered with NO_PRETTY_VALUES). One line per long name; exit 1
if there is one, 2 if a binary cannot list its tests.
"""

import argparse
import subprocess
import sys


def full_names(listing):
    """Turns --gtest_list_tests output into full test names."""
    suite = None
    for raw in listing.splitlines():
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        if not raw.startswith(" "):
            suite = line.strip()  # "Suite." or "Prefix/Suite."
        elif suite is not None:
            yield suite + line.strip()


def check(binary, longest):
    """Prints the binary's long names; returns its exit code."""
    try:
        p = subprocess.run([binary, "--gtest_list_tests"], capture_output=True, text=True, timeout=120)
    except (OSError, subprocess.TimeoutExpired) as e:
        print(f"{binary}: cannot list its tests: {e}", file=sys.stderr)
        return 2
    if p.returncode != 0:
        print(f"{binary} --gtest_list_tests failed ({p.returncode}):\n{p.stderr}", file=sys.stderr)
        return 2
    names = list(full_names(p.stdout))
    if not names:
        print(f"{binary}: lists no tests", file=sys.stderr)
        return 2
    long = [n for n in names if len(n) > longest]
    for n in long:
        print(f"{n}: {len(n)} characters (at most {longest}): shorten the test's name")
    return 1 if long else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0], epilog=__doc__.split("\n\n", 1)[1],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binaries", nargs="+", metavar="binary",
                        help="a GoogleTest binary (build-test/tests/ragbrawl_tests)")
    parser.add_argument("--max", type=int, default=79, help="the longest name allowed (default 79)")
    args = parser.parse_args()
    # Every binary is checked, so that one run lists all the long names.
    return max(check(b, args.max) for b in args.binaries)


if __name__ == "__main__":
    sys.exit(main())
