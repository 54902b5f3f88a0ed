#!/usr/bin/python3
"""Writes a netCDF file again with the places of some dimensions in another order, as ncpdq -a
-lat (latitudes reversed), cdo invertlat or ncks --msa (longitudes rolled) do: every dimension,
variable and attribute kept, the global ones too (a subset file's records of its cuts among
them), each variable over a reordered dimension taken in the order given, its stored values
unchanged, and a line of history added.

Usage: reorder_file.py SOURCE TARGET [OPTION...]
  --order DIM=P,P,...     the places of a dimension (from 1) in their new order
  --delete-attribute NAME a global attribute left out (ncatted -a NAME,global,d,,)
  --attribute NAME=VALUE  a global text attribute set (ncatted -a NAME,global,o,c,VALUE)"""
import argparse

import netCDF4


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("target")
    parser.add_argument("--order", action="append", default=[])
    parser.add_argument("--delete-attribute", action="append", default=[])
    parser.add_argument("--attribute", action="append", default=[])
    args = parser.parse_args()
    orders = {}
    for order in args.order:
        dim, places = order.split("=")
        orders[dim] = [int(p) - 1 for p in places.split(",")]
    with netCDF4.Dataset(args.source) as source, \
            netCDF4.Dataset(args.target, "w", format=source.data_model) as target:
        for name in source.ncattrs():
            if name not in args.delete_attribute:
                target.setncattr(name, source.getncattr(name))
        for attribute in args.attribute:
            name, value = attribute.split("=", 1)
            target.setncattr(name, value)
        history = source.getncattr("history") + "\n" if "history" in source.ncattrs() else ""
        target.setncattr("history", history + "reorder_file.py " + " ".join(args.order))
        for dim in source.dimensions.values():
            target.createDimension(dim.name, None if dim.isunlimited() else len(dim))
        for var in source.variables.values():
            var.set_auto_maskandscale(False)
            attrs = {a: var.getncattr(a) for a in var.ncattrs()}
            fill = attrs.pop("_FillValue", None)
            out = target.createVariable(var.name, var.dtype, var.dimensions, fill_value=fill)
            out.set_auto_maskandscale(False)
            out.setncatts(attrs)
            index = tuple(orders.get(d, slice(None)) for d in var.dimensions)
            if not var.dimensions:
                out.assignValue(var.getValue())
            elif all(var.shape):
                out[:] = var[index]


if __name__ == "__main__":
    main()
