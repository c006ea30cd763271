// Single-precision vector records and the nine operations the triangulation
// is written in.
//
// Number model, binding to the last bit (points on edges depend on it):
//   * every component, scalar argument, scalar result and named scalar is a
//     float;
//   * arithmetic inside one expression is carried in the x87 80-bit extended
//     format (64-bit significand, round to nearest even) and rounded to float
//     only where a value is stored; a product of two floats is exact there;
//   * double appears only around sqrt (vect_mag) and acos (vect_angle).
// The extended steps live in extended.h, so this file reads as plain algebra.
#pragma once

struct Vector {
    float x, y, z;
};

// Destination first. vect_add, vect_sub and vect_scale work one component at
// a time (x, then y, then z), so the destination may be an operand.
void vect_init(Vector* v, float x, float y, float z);
void vect_copy(Vector* v1, const Vector* v2);
void vect_add(Vector* v1, const Vector* v2, const Vector* v3);   // v1 = v2 + v3
void vect_sub(Vector* v1, const Vector* v2, const Vector* v3);   // v1 = v2 - v3
void vect_scale(Vector* v, float k);                             // v = k v
float vect_mag(const Vector* v);
float dot_prod(const Vector* v1, const Vector* v2);
// The destination must be distinct from both operands: each component
// reads the operands after the earlier components were written.
void cross_prod(Vector* v1, const Vector* v2, const Vector* v3);  // v1 = v2 x v3
// Angle between v1 and v2 in radians, 0 to 3.1415927.
float vect_angle(const Vector* v1, const Vector* v2);
