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
  --nco-pack NAME=TYPE  a variable packed as NCO's pack_byte or pack_short packs it: its least
                      and greatest values stored as -127 and 127 (-32767 and 32767), the default
                      fill of the type at the first, with scale_factor and add_offset of the
                      variable's type and no _FillValue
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


def nco_pack(source, target, name, cuts, steps, kind):
    var = source.variables[name]
    values = numpy.asarray(var[places(cuts, var.dimensions, steps)], dtype=numpy.float64)
    low, high = values.min(), values.max()
    ends = 127 if kind == "byte" else 32767
    scale = (high - low) / (2 * ends)
    offset = (high + low) / 2
    attrs = {a: var.getncattr(a) for a in var.ncattrs() if a != "_FillValue"}
    attrs["scale_factor"] = var.dtype.type(scale)
    attrs["add_offset"] = var.dtype.type(offset)
    out = target.createVariable(name, "i1" if kind == "byte" else "i2", var.dimensions)
    out.set_auto_maskandscale(False)
    out.setncatts(attrs)
    out[:] = numpy.rint((values - offset) / scale)


def copy_variable(source, target, name, cuts, steps, packs, nco_packs=None):
    if nco_packs and name in nco_packs:
        nco_pack(source, target, name, cuts, steps, nco_packs[name])
        return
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
    parser.add_argument("--nco-pack", action="append", default=[])
    parser.add_argument("steps", nargs="+", type=int)
    args = parser.parse_args()
    cuts = {}
    for cut in args.cut:
        dim, taken = cut.split("=")
        cuts[dim] = [int(p) - 1 for p in taken.split(",")]
    steps = [s - 1 for s in args.steps]
    packs = dict(pack.split("=") for pack in args.pack)
    nco_packs = dict(pack.split("=") for pack in args.nco_pack)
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
                copy_variable(source, target, var.name, cuts, steps, packs, nco_packs)
        for name in args.copy:
            copy_variable(source, target, name, cuts, steps, packs, nco_packs)
        copy_variable(source, target, args.variable, cuts, steps, packs)


if __name__ == "__main__":
    main()
