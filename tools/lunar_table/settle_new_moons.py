#!/usr/bin/env python3
"""Settles the first day of the lunar months where the table of src/base/calendar/lunar_table.cpp
and the reference table (tests/base/calendar/lunar_months_reference.txt) disagree, by computing
the new moon: the instant the Sun's and the Moon's apparent geocentric ecliptic longitudes are
equal, from the Swiss Ephemeris (built from the JPL ephemeris DE431) through its command-line
program, in Terrestrial Time, turned into civil time with the ephemeris's model of Delta T
(TT - UT). A month begins on the day of its new moon in Beijing time: UTC+8 from 1929, the mean
time of Beijing (UTC+7:45:40) before.

For each such month it prints the line of tests/base/calendar/lunar_settled_months.txt: the
reference's first day, the computed one, the new moon in Beijing time, its distance from
midnight and the Delta T at which the date would change (the margin: in the future Delta T is a
forecast). With --closest N it also lists the N months of the table whose new moon falls
nearest to midnight, and whether the table's first day is the computed one.

Not part of the build; needs Debian's swetest and swe-basic-data:
    apt-get install swetest swe-basic-data
    /usr/bin/python3 tools/lunar_table/settle_new_moons.py [--closest 12]
"""

import argparse
import datetime
import re
import subprocess

from lunar_words import months_of, read_words, reference_months

EPHE = "-edir/usr/share/libswe/ephe"
J2000 = datetime.datetime(2000, 1, 1, 12)
SYNODIC = 29.530588853
UTC8 = datetime.timedelta(hours=8)
BEIJING_MEAN = datetime.timedelta(hours=7, minutes=45, seconds=40)


def jd_of(moment):
    return (moment - J2000).total_seconds() / 86400 + 2451545.0


def moment_of(jd):
    return J2000 + datetime.timedelta(days=jd - 2451545.0)


def swetest(*args):
    run = subprocess.run(["swetest", EPHE, *args], capture_output=True, text=True, check=True)
    return run.stdout


def elongations(jd_tt, step):
    """The Moon's longitude less the Sun's at jd_tt and jd_tt + step (degrees, -180..180)."""
    out = swetest(f"-bj{jd_tt:.10f}", "-n2", f"-s{step}", "-p1", "-d0", "-fl", "-head", "-ep")
    values = [float(v) for v in out.split()[-2:]]
    return [(v + 180) % 360 - 180 for v in values]


def new_moon_tt(near):
    """The Julian day (TT) of the new moon nearest to the datetime `near` (UT or TT)."""
    jd = jd_of(near)
    step = 1e-4
    for _ in range(6):
        a, b = elongations(jd, step)
        jd -= a / ((b - a) / step)
    return jd


def delta_t(jd_tt):
    out = swetest(f"-bj{jd_tt:.6f}", "-p0", "-fl")
    return float(re.search(r"delta t: ([-\d.]+) sec", out).group(1))


def zone_of(day):
    return UTC8 if day >= datetime.date(1929, 1, 1) else BEIJING_MEAN


def settle(first_day):
    """The new moon of the month whose first day is about `first_day`, in Beijing time."""
    jd = new_moon_tt(datetime.datetime.combine(first_day, datetime.time(0)) - UTC8)
    dt = delta_t(jd)
    zone = zone_of(first_day)
    local = moment_of(jd) - datetime.timedelta(seconds=dt) + zone
    midnight = datetime.datetime.combine(local.date(), datetime.time(0))
    after = (local - midnight).total_seconds()
    # Delta T is subtracted: a larger one moves the new moon earlier. Past midnight the date
    # changes once Delta T exceeds today's by `after`; before it, once it falls short by the rest.
    if after < 43200:
        margin, flips_at = after, dt + after
    else:
        margin, flips_at = 86400 - after, dt - (86400 - after)
    return local, margin, dt, flips_at


def reference_starts():
    return [start for start, *_ in reference_months(settled=False)]


def table_starts():
    return [start for start, *_ in months_of(read_words())]


def describe(local, margin, dt, flips_at):
    line = f"{local.isoformat(timespec='seconds')} {margin:.0f}s dT={dt:.1f}s"
    if margin < 3600:  # beyond an hour no forecast of Delta T moves the date
        line += f" changes-at-dT={flips_at:.1f}s"
    return line


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--closest", type=int, default=0)
    args = parser.parse_args()
    table = set(table_starts())
    reference = sorted(reference_starts())
    print("# reference, settled, new moon (Beijing), from midnight, Delta T[, date changes at]")
    for start in reference[1:]:
        if start not in table:
            local, *rest = settle(start)
            print(f"{start} {local.date()} {describe(local, *rest)}")
    if args.closest:
        # From 1929 on: the calendars published before were computed by older methods, whose
        # months the sources agree on and which the table keeps.
        first = max(reference[1], datetime.date(1929, 1, 1))
        rows = []
        for start in sorted(s for s in table if first <= s <= reference[-1]):
            local, margin, dt, flips_at = settle(start)
            rows.append((margin, start, local, dt, flips_at))
        print(f"# the {args.closest} months from {first} whose new moon is nearest to midnight")
        for margin, start, local, dt, flips_at in sorted(rows)[:args.closest]:
            verdict = "as computed" if local.date() == start else "NOT AS COMPUTED"
            print(f"#   {start} in the table, new moon {describe(local, margin, dt, flips_at)}, "
                  f"{verdict}")


if __name__ == "__main__":
    main()
