#pragma once
// The one rule by which the writers tell the steps of a time axis apart and hold times as
// whole numbers. Two times are one step when they lie within a millionth of the least distance
// between two distinct times of the axis. A time variable that holds whole numbers takes a time
// only when it lies that near a whole number, and within a millionth of the unit: a time
// between whole numbers is never rounded onto one, and no two steps ever meet.
#include <vector>

// A millionth of the least distance between two distinct times (apart by more than the
// rounding of their arithmetic, a few units in the last place of the doubles) among the finite
// times of times; 0 when there are no two.
double StepTolerance(std::vector<double> times);

// a and b within tolerance, or within the rounding of their arithmetic, of each other.
bool SameTime(double a, double b, double tolerance);

// How near a whole number a time of times must lie to be held as it: a millionth of the unit,
// or StepTolerance(times) where that is less.
double WholeTolerance(const std::vector<double>& times);

// Whether t is a whole number within tolerance (SameTime), one that a Long holds.
bool WholeTime(double t, double tolerance);

// The distance between two neighbouring singles at the largest magnitude among times: how far a
// time held as a single may lie from the one its writer meant.
double SinglePrecision(const std::vector<double>& times);

// Every time of times such a whole number (none of them rounded): false when one is not.
bool AllWholeTimes(const std::vector<double>& times);
