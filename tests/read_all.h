// Reads every polyline of a DXF text in memory, as the driver does, and
// keeps the polygons or the failure message. A small chunk makes every
// refill read only that many bytes, so tokens, lines and line ends fall
// across the block's refills.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dxf/dxf_reader.h"
#include "io/run_error.h"

struct ReadAll {
    std::vector<std::vector<Vector>> polys;
    std::string error;  // empty when the section was read to its ENDSEC
};

inline ReadAll read_all(const std::string& text, int16_t dimension_code,
                        std::size_t chunk = Input::block_size)
{
    static Vector v[max_vertices + 1];
    auto in = std::make_unique<Input>();
    input_open_memory(in.get(), text.data(), text.size());
    in->chunk = chunk;
    ReadAll r;
    Token t{};
    try {
        check_text(in.get());
        find_entities(in.get(), &t);
        while (next_polyline(in.get(), &t)) {
            int16_t n = -1;
            read_polyline(in.get(), &t, v, &n, dimension_code);
            r.polys.emplace_back(v, v + n);
        }
    } catch (const RunError& e) {
        r.error = e.message;
    }
    return r;
}
