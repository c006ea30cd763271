// Writes the output drawing: one ENTITIES section of 3DFACE entities on
// layer 2, then the end-of-file marker. Every line ends in CR LF on every
// platform.
#pragma once

#include <cstddef>
#include <cstring>

#include "dxf/corner_cache.h"
#include "io/output.h"
#include "geometry/vector.h"

// The face writer of one run: its output and the texts of the corners it
// wrote lately.
struct FaceWriter {
    Output* out = nullptr;
    CornerCache corners;
};

// Starts writing faces to out, with no corner kept.
void writer_open(FaceWriter* w, Output* out);

void write_header(FaceWriter* w);
void write_trailer(FaceWriter* w);

// The longest face: its four opening lines and four corners.
inline constexpr char face_start[] = "0\r\n3DFACE\r\n8\r\n2\r\n";
inline constexpr std::size_t max_face = sizeof face_start - 1 + 4 * max_corner_text;

// One 3DFACE with corners v1, v2, v3; the fourth corner repeats v3. Inline:
// the writing loop calls it once per face.
inline void write_face(FaceWriter* w, const Vector* v1, const Vector* v2, const Vector* v3)
{
    // The whole face goes straight into the output buffer.
    char* out = output_room(w->out, max_face);
    std::size_t n = sizeof face_start - 1;
    std::memcpy(out, face_start, n);
    n += put_corner(&w->corners, out + n, 0, v1);
    n += put_corner(&w->corners, out + n, 1, v2);
    n += put_corner(&w->corners, out + n, 2, v3);
    n += put_corner(&w->corners, out + n, 3, v3);
    output_commit(w->out, n);
}
