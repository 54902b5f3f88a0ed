#!/usr/bin/python3
"""Writes some steps of a variable of a netCDF file to a new file as a user's netCDF4-python
script does: the source's dimensions in their order (the first one unlimited, the others as
long as the places taken of them), its coordinate variables with their attributes, the steps and
places taken of the time axis, the other axes and the variable, and no global attribute but
those asked for, so no record of where the steps and places came from.

Usage: foreign_steps.py SOURCE TARGET VARIABLE FORMAT [OPTION...] STEP...
  STEP: the steps taken (from 1); FORMAT as netCDF4.Dataset takes it (NETCDF4, NETCDF3_CLASSIC)
  --cut DIM=P,P,...   the places taken of a dimension (from 1), its coordinate variable with them
  --drop NAME         a coordinate variable left out (ncks -C leaves out every one)
  --copy NAME         another variable taken too, cut as the dimensions are (the positions of a
                      boundary-fitted grid)
  --pack NAME=SCALE   a variable stored packed as shorts with that scale_factor
  --attribute NAME=VALUE  a global text attribute"""
import argparse

import netCDF4
import numpy


def places(cuts, dims, steps):
    """The index of each dimension: the steps along time, the cut along a dimension cut, else
    all of it."""
    out = []
    for dim in dims:
        if dim == "time":
            out.append(steps)
        elif dim in cuts:
            out.append(cuts[dim])
        else:
            out.append(slice(None))
    return tuple(out)


def copy_variable(source, target, name, cuts, steps, packs):
    var = source.variables[name]
    attrs = {a: var.getncattr(a) for a in var.ncattrs()}
    fill = attrs.pop("_FillValue", None)
    dtype = var.dtype
    if name in packs:
        dtype = "i2"
        attrs["scale_factor"] = numpy.float32(packs[name])
    out = target.createVariable(name, dtype, var.dimensions, fill_value=fill)
    out.setncatts(attrs)
    out[:] = var[places(cuts, var.dimensions, steps)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("target")
    parser.add_argument("variable")
    parser.add_argument("format")
    parser.add_argument("--cut", action="append", default=[])
    parser.add_argument("--drop", action="append", default=[])
    parser.add_argument("--attribute", action="append", default=[])
    parser.add_argument("--copy", action="append", default=[])
    parser.add_argument("--pack", action="append", default=[])
    parser.add_argument("steps", nargs="+", type=int)
    args = parser.parse_args()
    cuts = {}
    for cut in args.cut:
        dim, taken = cut.split("=")
        cuts[dim] = [int(p) - 1 for p in taken.split(",")]
    steps = [s - 1 for s in args.steps]
    packs = dict(pack.split("=") for pack in args.pack)
    with netCDF4.Dataset(args.source) as source, \
            netCDF4.Dataset(args.target, "w", format=args.format) as target:
        for attribute in args.attribute:
            name, value = attribute.split("=", 1)
            target.setncattr(name, value)
        for dim in source.dimensions.values():
            length = len(cuts[dim.name]) if dim.name in cuts else len(dim)
            target.createDimension(dim.name, None if dim.isunlimited() else length)
        for var in source.variables.values():
            if len(var.dimensions) == 1 and var.dimensions[0] == var.name and \
                    var.name not in args.drop:
                copy_variable(source, target, var.name, cuts, steps, packs)
        for name in args.copy:
            copy_variable(source, target, name, cuts, steps, packs)
        copy_variable(source, target, args.variable, cuts, steps, packs)


if __name__ == "__main__":
    main()
