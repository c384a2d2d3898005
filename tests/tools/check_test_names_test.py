#!/usr/bin/env python3
"""The test-name check over made-up --gtest_list_tests listings."""

import os
import stat
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_test_names.py")


def run(*listings, exit_code=0):
    """Runs the check over one made-up binary per listing; the last one exits with exit_code."""
    with tempfile.TemporaryDirectory() as d:
        fakes = []
        for i, listing in enumerate(listings):
            fake = os.path.join(d, f"tests{i}")
            code = exit_code if i == len(listings) - 1 else 0
            with open(fake, "w") as f:
                f.write("#!/bin/sh\ncat <<'LIST'\n" + listing + "LIST\nexit %d\n" % code)
            os.chmod(fake, os.stat(fake).st_mode | stat.S_IEXEC)
            fakes.append(fake)
        p = subprocess.run([sys.executable, SCRIPT, *fakes], capture_output=True, text=True, timeout=60)
        return p.returncode, p.stdout


class TestNames(unittest.TestCase):
    def test_names_are_measured_as_ctest_shows_them(self):
        # 79 characters pass and 80 fail; the printed parameter value is not part of the name.
        suite = "Cases/S."
        ok = "A" * (79 - len(suite) - len("/x"))
        too_long = "B" * (80 - len(suite) - len("/x"))
        listing = (f"{suite}\n  {ok}/x  # GetParam() = 56-byte object <C0-4B 3F-00 DE-55 00-00 00-00 00-00>\n"
                   f"  {too_long}/x  # GetParam() = 1\n"
                   "Typed/0.  # TypeParam = int\n  Short\n")
        rc, out = run(listing)
        self.assertEqual(rc, 1)
        self.assertEqual(out, f"{suite}{too_long}/x: 80 characters (at most 79): shorten the test's name\n")

    def test_short_names_pass_and_a_broken_binary_is_no_pass(self):
        self.assertEqual(run("Suite.\n  Case\n  Other\n"), (0, ""))
        self.assertEqual(run("Suite.\n  Case\n", exit_code=3)[0], 2)
        self.assertEqual(run("")[0], 2)

    def test_every_binary_is_checked(self):
        long_name = "C" * 80
        rc, out = run(f"Suite.\n  {long_name}\n", "Other.\n  Case\n", f"Last.\n  {long_name}\n")
        self.assertEqual(rc, 1)
        self.assertEqual(out.splitlines(), [f"Suite.{long_name}: 86 characters (at most 79): shorten the test's name",
                                            f"Last.{long_name}: 85 characters (at most 79): shorten the test's name"])
        # A binary that cannot list its tests is no pass, even beside clean ones.
        self.assertEqual(run("Suite.\n  Case\n", "Other.\n  Case\n", exit_code=3)[0], 2)


if __name__ == "__main__":
    unittest.main()
