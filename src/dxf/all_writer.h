// The faces of the full-precision mode: 3DFACE entities with corners in
// double precision, each written as the shortest decimal text that reads
// back to the same double, independently of the locale. The file's opening
// and closing records are the default mode's (dxf_writer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/output.h"
#include "geometry/space.h"

// What a face carries besides its corners.
struct FaceLook {
    std::string_view layer;  // a name without line ends
    int colour;              // 0 to 256, or -1 to write none
};

// The longest shortest text of a double: sign, 17 digits, point, "e-308".
inline constexpr std::size_t max_real_text = 24;

// The texts of one corner's X, Y and Z, made once for every face that has
// the corner: the faces of a region share most of their corners.
struct CornerText {
    char t[3][max_real_text];
    uint8_t n[3];
};

// The texts of a corner; every coordinate must be finite (the caller
// leaves out what is not).
void corner_text(CornerText* out, const V3& c);

// Writes one 3DFACE on the layer (and colour) of look with the corners
// c[0..3]; a triangle repeats its third corner as the fourth. Bit k of
// hidden makes the edge from corner k to the next invisible (group 70).
void write_face_all(Output* out, const FaceLook& look, const CornerText* const* c, unsigned hidden);

// The shortest text of a finite double that reads back to it; zero of
// either sign is "0". Returns the length; out holds at least 24 bytes.
std::size_t real_text(char* out, double v);
