#!/usr/bin/env python3
"""Tests of tests/suite_tests.cmake: the CTest tests it registers for programs whose suite lists
are made for each case. CTest reads every program's file in one scope; so does the driver here,
with add_test replaced by a function that prints the test's name and filter.

Usage: suite_tests_test.py [cmake] (default: cmake on the PATH)."""

import os
import subprocess
import sys
import tempfile
import unittest

SUITE_TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                           "suite_tests.cmake")
CMAKE = "cmake"


def register(programs, group_tests=16, group_suites=10, per_test="^$"):
    """{program: its listing} -> the "name filter" lines of the tests registered, in order."""
    with tempfile.TemporaryDirectory() as root:
        lines = ["function(add_test name)", '  message("${name} ${ARGV2}")', "endfunction()",
                 "function(set_tests_properties)", "endfunction()"]
        for program, listing in programs.items():
            executable = os.path.join(root, program)
            with open(executable + ".list", "w", encoding="utf-8") as out:
                out.write(listing)
            with open(executable, "w", encoding="utf-8") as out:
                out.write('#!/bin/sh\ncat "%s.list"\n' % executable)
            os.chmod(executable, 0o755)
            lines += ['set(TEST_EXECUTABLE "%s")' % executable,
                      "set(TEST_PROGRAM %s)" % program,
                      'set(PER_TEST_SUITES "%s")' % per_test,
                      "set(GROUP_TESTS %d)" % group_tests,
                      "set(GROUP_SUITES %d)" % group_suites,
                      "set(TEST_TIMEOUT 60)",
                      'set(TEST_LIST_FILE "%s_tests.txt")' % executable,
                      'set(TEST_WORKING_DIRECTORY "%s")' % root,
                      'include("%s")' % os.path.abspath(SUITE_TESTS)]
        driver = os.path.join(root, "driver.cmake")
        with open(driver, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        run = subprocess.run([CMAKE, "-P", driver], capture_output=True, text=True, check=True)
    return [line.replace(root + os.sep, "") for line in run.stderr.splitlines()]


class SuiteRegistration(unittest.TestCase):
    def test_a_suite_name_two_programs_share_runs_in_both(self):
        shared = "Balance.\n  A\n  B\n"
        self.assertEqual(register({"core": shared + "Dao.\n  C\n",
                                   "features": "Editor.\n  D\n" + shared}), [
            "core:Balance.*:Dao.* --gtest_filter=Balance.*:Dao.*",
            "features:Editor.*:Balance.* --gtest_filter=Editor.*:Balance.*",
        ])

    def test_suites_are_grouped_up_to_the_limits_and_listed_suites_run_per_test(self):
        listing = ("Big.\n  A\n  B\n  C\nSmall.\n  D\nDISABLED_Off.\n  E\nOne.\n  DISABLED_F\n"
                   "  G\nAlone.\n  H\n  I\nLast.\n  J\n")
        self.assertEqual(register({"p": listing}, group_tests=3, per_test="^Alone$"), [
            "p:Alone.H --gtest_filter=Alone.H",
            "p:Alone.I --gtest_filter=Alone.I",
            "p:Big.* --gtest_filter=Big.*",
            "p:Small.*:One.*:Last.* --gtest_filter=Small.*:One.*:Last.*",
        ])


if __name__ == "__main__":
    if len(sys.argv) > 1:
        CMAKE = sys.argv.pop(1)
    unittest.main()
