// The groups of a DXF text: each a group code line and a value line, read
// over the block input for the entity readers of the full-precision mode.
//
// A group's value is a view into the input block, so reading a group copies
// nothing; the view holds until the next group is read. Lines are counted
// here as they are read (two a group), so every group knows its line at no
// cost. Every failure throws RunError with the line and the offending text.
#pragma once

#include <string_view>

#include "io/input.h"

struct Group {
    int code = 0;
    std::string_view value;  // the value line, without its line end
    long line = 0;           // the line of the code line; the value's is one more
};

struct Groups {
    Input* in = nullptr;
    long line = 1;            // the line of the next line to read
    bool cr_pending = false;  // the last line ended in a CR: a LF now is its pair
    bool held = false;        // g is to be given again
    Group g;                  // the group read last
};

// Starts reading at the input's next unread byte, which is the first byte
// of line 1.
void groups_open(Groups* gs, Input* in);

// Reads the next group into *g. False at the end of the input where a group
// would start. Fails on a code line that is no integer, on input that ends
// between a code and its value, and on a line longer than the block.
bool group_next(Groups* gs, Group* g);

// Makes the group read last the one the next group_next gives again: an
// entity reader stops at the code 0 that starts the next entity and leaves
// it to the reader of that one.
void group_hold(Groups* gs);

// The value without the blanks around it: names, keywords, layers.
std::string_view group_name(const Group& g);

// The value as a finite double: optional blanks and sign, digits with at
// most one point, an optional exponent; the nearest double, zero without a
// sign, a value below the range read as zero. Fails on anything else
// (names, "inf", "nan", hexadecimal) and on a value beyond the range.
double group_real(const Group& g);

// The value as an integer (blanks and sign allowed); a real with no
// fraction, as some writers put flags, is taken too. Fails otherwise.
long group_int(const Group& g);
