#pragma once
// WIDE_LOOP marks a function whose loops are also built for the wider vectors of AVX2 (x86-64
// level 3), the processor's own taken at run time where it has them: about twice the values
// per instruction, and the same results bit for bit, each value going through the same IEEE
// operations. A file that uses it is built with -ffp-contract=off, so that no multiply and add
// are fused into one rounding in the wider build alone.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WIDE_LOOP __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define WIDE_LOOP
#endif
