#pragma once
// The strided read of a cut of a variable in its own type, through the dataset object (bytes and
// shorts as shorts, ints as Longs, floats and doubles as they are), and its copy into a file
// being written slab by slab.
#include "kelvadlib/IKelvad.h"
#include "runtime/Types.h"
#include "runtime/VArray.h"
#include "viewer/export/NcWriter.h"
#include "viewer/export/SubsetWriter.h"

#include <netcdf.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// Calls f(std::type_identity<T>, read) with the type T the values of variable v of the slot are
// read in and a reader of a cut of it: a callable (start, count, stride, VArray<T>& into) ->
// Variant, the dataset object's result. False, without calling f, for a type a classic file
// cannot hold.
template <class F> bool WithCutReader(IKelvad& nc, Long v, Long slot, F&& f) {
    switch (nc.variType(v, slot)) {
    case NC_BYTE:
    case NC_SHORT:
        f(std::type_identity<Integer>{},
          [&nc, v, slot](const VArray<Long>& s, const VArray<Long>& c, const VArray<Long>& st,
                         VArray<Integer>& a) { return nc.GetVarSShort(v, s, c, st, a, slot); });
        return true;
    case NC_INT:
        f(std::type_identity<Long>{},
          [&nc, v, slot](const VArray<Long>& s, const VArray<Long>& c, const VArray<Long>& st,
                         VArray<Long>& a) { return nc.GetVarSLong(v, s, c, st, a, slot); });
        return true;
    case NC_FLOAT:
        f(std::type_identity<float>{},
          [&nc, v, slot](const VArray<Long>& s, const VArray<Long>& c, const VArray<Long>& st,
                         VArray<float>& a) { return nc.GetVarSFloat(v, s, c, st, a, slot); });
        return true;
    case NC_DOUBLE:
        f(std::type_identity<double>{},
          [&nc, v, slot](const VArray<Long>& s, const VArray<Long>& c, const VArray<Long>& st,
                         VArray<double>& a) { return nc.GetVarSDouble(v, s, c, st, a, slot); });
        return true;
    default:
        return false;
    }
}

// The cut start/count/stride (1-based, of the source) into var at outStart, slab by slab: the
// slowest dimensions are stepped one index at a time until what is left of a slab is within
// kCutSlabValues, and the dimension where that happens is taken in runs of as many indices as
// fit. readInto reads a slab into values (made larger where it holds too few), which the caller
// may keep for the next cut.
template <class T, class Read>
void CopySlabs(NcOut& out, int var, const std::vector<std::size_t>& outStart,
               const VArray<Long>& start, const VArray<Long>& count, const VArray<Long>& stride,
               Read&& readInto, VArray<T>& values) {
    const std::size_t n = count.size();
    std::vector<std::int64_t> inner(n, 1); // values below each dimension
    for (std::size_t k = n - 1; k > 0; --k)
        inner[k - 1] = inner[k] * count.data()[k];
    std::size_t split = 0;
    while (inner[split] > kCutSlabValues)
        ++split;
    const Long along = count.data()[split];
    const Long run = static_cast<Long>(
        std::clamp<std::int64_t>(kCutSlabValues / inner[split], 1, std::max<Long>(along, 1)));
    if (static_cast<std::int64_t>(values.size()) < inner[split] * run)
        values.ReDim(1, static_cast<Long>(inner[split] * run));
    VArray<Long> s(1, static_cast<Long>(n)), c(1, static_cast<Long>(n)),
        st(1, static_cast<Long>(n));
    std::vector<std::size_t> at(outStart), len(n);
    for (std::size_t k = 0; k < n; ++k) {
        s.data()[k] = start.data()[k];
        st.data()[k] = stride.data()[k];
        c.data()[k] = k < split ? 1 : count.data()[k];
        len[k] = static_cast<std::size_t>(c.data()[k]);
    }
    std::vector<Long> index(split + 1, 0); // position along the stepped dimensions
    for (;;) {
        const Long take = std::min(run, along - index[split]);
        for (std::size_t k = 0; k <= split; ++k) {
            s.data()[k] = start.data()[k] + index[k] * stride.data()[k];
            at[k] = outStart[k] + static_cast<std::size_t>(index[k]);
        }
        c.data()[split] = take;
        len[split] = static_cast<std::size_t>(take);
        const Variant got = readInto(s, c, st, values);
        if (got.IsEmpty() || got.toLong() != 1) throw ReadFailure();
        out.PutVara(var, at, len, values.data());
        // The next slab: along the split dimension, then the odometer of the ones above it.
        index[split] += take;
        std::size_t k = split;
        while (index[k] >= count.data()[k]) {
            if (k == 0) return;
            index[k] = 0;
            ++index[--k];
        }
    }
}
