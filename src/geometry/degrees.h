// The sine and cosine of an angle in degrees, the same bits on every
// platform.
//
// The C library's sin and cos are not correctly rounded, and differ in
// their last bits between libraries; these use only +, -, *, / and fmod,
// each exact or correctly rounded by IEEE 754. The angle is reduced
// exactly (fmod by 360 is exact, and so is the step to the nearest
// multiple of 90 degrees, by Sterbenz's lemma), so multiples of 90 degrees
// give exactly 0 and +-1, whatever their size; the rest, within 45 degrees
// of such a multiple, by Taylor polynomials whose first left-out term is
// below 1e-19.
#pragma once

// *s = sin(deg degrees), *c = cos(deg degrees); never -0. NaN for an
// angle that is not finite.
void sincos_deg(double* s, double* c, double deg);
