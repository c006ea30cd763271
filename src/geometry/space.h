// Points, directions and object coordinate systems of the full-precision
// mode, in double.
//
// Every value here is an IEEE double and every operation a single rounded
// double operation (the build forbids contracting a*b+c), so the same input
// gives the same bits on every platform whose double arithmetic is IEEE's.
#pragma once

struct P2 {
    double x;
    double y;
};

struct V3 {
    double x;
    double y;
    double z;
};

// An entity's object coordinate system: the world directions of its X, Y
// and Z axes, each of length 1 and at right angles to the others.
struct Frame {
    V3 ax;
    V3 ay;
    V3 az;
};

// The frame of an extrusion direction by the arbitrary axis rule: Z is the
// extrusion scaled to length 1; X is world Y x Z when Z lies within 1/64 of
// the world Z axis in both X and Y, else world Z x Z, scaled to length 1;
// Y = Z x X. False (and the world frame) for a zero or non-finite extrusion.
bool frame_of(Frame* f, V3 extrusion);

// The world point of a point given in the frame.
V3 to_world(const Frame& f, V3 p);

// The frame's coordinates of a world point (the transposed rotation).
V3 to_frame(const Frame& f, V3 w);
