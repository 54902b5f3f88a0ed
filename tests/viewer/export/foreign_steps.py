#!/usr/bin/python3
"""Writes some steps of a variable of a netCDF file to a new file as a user's netCDF4-python
script does: the source's dimensions in their order (the first one unlimited), its coordinate
variables with their attributes, the steps taken of the time axis and of the variable, and no
global attribute, so no record of where the steps came from.

Usage: foreign_steps.py SOURCE TARGET VARIABLE FORMAT STEP... (steps from 1; FORMAT as
netCDF4.Dataset takes it, NETCDF4 or NETCDF3_CLASSIC)"""
import sys

import netCDF4


def copy_variable(source, target, name, steps):
    var = source.variables[name]
    attrs = {a: var.getncattr(a) for a in var.ncattrs()}
    fill = attrs.pop("_FillValue", None)
    out = target.createVariable(name, var.dtype, var.dimensions, fill_value=fill)
    out.setncatts(attrs)
    timed = var.dimensions[:1] == ("time",)
    out[:] = var[steps] if timed else var[:]


def main():
    source_path, target_path, name, fmt = sys.argv[1:5]
    steps = [int(s) - 1 for s in sys.argv[5:]]
    with netCDF4.Dataset(source_path) as source, \
            netCDF4.Dataset(target_path, "w", format=fmt) as target:
        for dim in source.dimensions.values():
            target.createDimension(dim.name, None if dim.isunlimited() else len(dim))
        for var in source.variables.values():
            if len(var.dimensions) == 1 and var.dimensions[0] == var.name:
                copy_variable(source, target, var.name, steps)
        copy_variable(source, target, name, steps)


if __name__ == "__main__":
    main()
