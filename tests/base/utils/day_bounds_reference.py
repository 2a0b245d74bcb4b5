#!/usr/bin/env python3
"""The bounds of local days, months and years around every change of offset of some time zones,
read from the tz database through Python's zoneinfo: the reference of day_bounds_test.cpp.

    day_bounds_reference.py FIRST_YEAR LAST_YEAR ZONE...

For each zone it writes a line "zone NAME", then one line per probe time:

    t y m d day_start day_end month_start month_end year_start year_end

t is a change of offset (found in the years FIRST_YEAR to LAST_YEAR), one second or one hour
before or after it, or the first or last second of a day around it; y-m-d is its local date, the
bounds are inclusive epoch seconds. A day starts at the first instant whose local date is that day
and ends one second before the next day starts; a month or a year starts with its first day and
ends where the next one starts. Then one line per wall time around each change:

    wall y m d second_of_day t

t is the instant of that wall time with fold=0: the earlier one of a wall time the change repeats,
and for one it skips, the instant under the offset before the change.
"""

import bisect
import sys
from datetime import date, datetime, timedelta, timezone
from zoneinfo import ZoneInfo

EPOCH = date(1970, 1, 1)
DAY = 86400
SCAN_STEP = 6 * 3600  # no zone keeps an offset for less than this


def offset(zone, t):
    return int(datetime.fromtimestamp(t, zone).utcoffset().total_seconds())


def local_date(zone, t):
    return datetime.fromtimestamp(t, zone).date()


def changes_of(zone, begin, end):
    """Every instant in [begin, end) at which the zone's offset differs from the second before."""
    found = []
    t = begin
    current = offset(zone, t)
    while t < end:
        step_end = min(t + SCAN_STEP, end)
        while offset(zone, step_end) != current:
            low, high = t, step_end  # offset(low) is current, offset(high) is not
            while high - low > 1:
                middle = (low + high) // 2
                if offset(zone, middle) == current:
                    low = middle
                else:
                    high = middle
            found.append(high)
            t = high
            current = offset(zone, high)
        t = step_end
    return found


class Zone:
    def __init__(self, name, first_year, last_year):
        self.zone = ZoneInfo(name)
        begin = int(datetime(first_year, 1, 1, tzinfo=timezone.utc).timestamp())
        end = int(datetime(last_year + 1, 1, 1, tzinfo=timezone.utc).timestamp())
        # A margin of a few days on both sides, for the days around the first and last change.
        self.changes = changes_of(self.zone, begin - 4 * DAY, end + 4 * DAY)
        self.listed = [c for c in self.changes if begin <= c < end]
        self.starts = {}

    def day_start(self, day):
        """The first instant whose local date is `day`.

        The local date becomes `day` either at a change of offset (the change's own instant) or
        where the local time reaches 00:00:00 of `day` under one offset; every such instant is a
        candidate and the earliest one is the start.
        """
        if day in self.starts:
            return self.starts[day]
        midnight = (day - EPOCH).days * DAY  # 00:00:00 of the day read as UTC
        low = bisect.bisect_left(self.changes, midnight - 3 * DAY)
        high = bisect.bisect_left(self.changes, midnight + 3 * DAY)
        near = self.changes[low:high]
        offsets = {offset(self.zone, midnight - 3 * DAY)} | {offset(self.zone, c) for c in near}
        candidates = [midnight - o for o in offsets if offset(self.zone, midnight - o) == o]
        candidates += [c for c in near if local_date(self.zone, c) == day]
        if not candidates:
            raise SystemExit("no instant has the local date %s" % day)
        self.starts[day] = min(candidates)
        return self.starts[day]

    def day_end(self, day):
        return self.day_start(day + timedelta(days=1)) - 1

    def line(self, t):
        day = local_date(self.zone, t)
        month = day.replace(day=1)
        next_month = (month + timedelta(days=32)).replace(day=1)
        year = day.replace(month=1, day=1)
        next_year = year.replace(year=year.year + 1)
        return " ".join(str(v) for v in (
            t, day.year, day.month, day.day, self.day_start(day), self.day_end(day),
            self.day_start(month), self.day_start(next_month) - 1,
            self.day_start(year), self.day_start(next_year) - 1))


def main():
    first_year, last_year = int(sys.argv[1]), int(sys.argv[2])
    out = []
    for name in sys.argv[3:]:
        zone = Zone(name, first_year, last_year)
        out.append("zone " + name)
        probes = set()
        for change in zone.listed:
            for delta in (-3600, -1, 0, 1, 3600):
                probes.add(change + delta)
            for side in (-1, 0, 1):
                day = local_date(zone.zone, change) + timedelta(days=side)
                probes.add(zone.day_start(day))
                probes.add(zone.day_end(day))
        out.extend(zone.line(t) for t in sorted(probes))
        walls = set()
        for change in zone.listed:
            for side in (offset(zone.zone, change - 1), offset(zone.zone, change)):
                for delta in (-3601, -1, 0, 1, 1800, 3600):
                    walls.add(datetime.fromtimestamp(change + delta + side, timezone.utc)
                              .replace(tzinfo=None))
        for wall in sorted(walls):
            t = int(wall.replace(tzinfo=zone.zone, fold=0).timestamp())
            second = wall.hour * 3600 + wall.minute * 60 + wall.second
            out.append("wall %d %d %d %d %d" % (wall.year, wall.month, wall.day, second, t))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
