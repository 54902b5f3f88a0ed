#!/usr/bin/python3
"""Prints the dates of the time variable of netCDF files as python-netCDF4 and cftime decode
them: for each file a line "== <path>", then one line per record, its date in ISO form or "--"
for a masked one; a single line "error: ..." when the axis cannot be decoded at all.

With --bounds first, the variable that the time variable's bounds (else climatology) attribute
names is decoded instead, in the time variable's units and calendar as CF readers decode it:
one line per record, the record's dates separated by blanks."""
import sys
import warnings

import cftime
import netCDF4
import numpy


def decode(path, bounds):
    with netCDF4.Dataset(path) as nc:
        time = nc.variables["time"]
        values = time[:]
        if bounds:
            name = getattr(time, "bounds", None) or getattr(time, "climatology", None)
            if name is None:
                raise KeyError("the time variable names no bounds")
            values = nc.variables[name][:]
        dates = cftime.num2date(values, time.units, getattr(time, "calendar", "standard"))
        records = len(values)
        mask = numpy.ma.getmaskarray(dates).reshape(records, -1)
        dates = numpy.ma.getdata(dates).reshape(records, -1)
        for record, masked in zip(dates, mask):
            print(" ".join("--" if m else d.isoformat() for d, m in zip(record, masked)))


# numpy's warnings about the masked fill would be read as dates.
warnings.simplefilter("ignore")
bounds = len(sys.argv) > 1 and sys.argv[1] == "--bounds"
for path in sys.argv[2 if bounds else 1:]:
    print("== %s" % path)
    try:
        decode(path, bounds)
    except Exception as e:  # the reader's own failure is what the caller checks
        print("error: %s: %s" % (type(e).__name__, e))
