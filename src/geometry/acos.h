// The arc cosine of the vector arithmetic: float(acos(double(x))) with the
// double correctly rounded, the same bits on every platform.
#pragma once

// The float nearest to the correctly rounded double arc cosine of x, for x
// in (-1, 1); elsewhere the platform's acos rounded to float.
float acos_rounded(float x);
