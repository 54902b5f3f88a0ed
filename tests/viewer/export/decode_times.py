#!/usr/bin/python3
"""Prints the dates of the time variable of netCDF files as python-netCDF4 and cftime decode
them: for each file a line "== <path>", then one line per record, its date in ISO form or "--"
for a masked one; a single line "error: ..." when the axis cannot be decoded at all."""
import sys

import cftime
import netCDF4
import numpy


def decode(path):
    with netCDF4.Dataset(path) as nc:
        time = nc.variables["time"]
        dates = cftime.num2date(time[:], time.units, getattr(time, "calendar", "standard"))
        mask = numpy.ma.getmaskarray(dates)
        for date, masked in zip(numpy.ma.getdata(dates), mask):
            print("--" if masked else date.isoformat())


for path in sys.argv[1:]:
    print("== %s" % path)
    try:
        decode(path)
    except Exception as e:  # the reader's own failure is what the caller checks
        print("error: %s: %s" % (type(e).__name__, e))
