// Drawings of many polylines, converted in memory, for the tests of the
// threaded conversion.
#pragma once

#include <random>
#include <string>

#include "driver/convert.h"
#include "dxf/run_error.h"

struct Result {
    std::string text;
    std::string error;
    bool writer = false;  // the output had its own writing thread
};

// One conversion of a drawing held in memory; with ahead set, on the
// reading, cutting and writing threads.
inline Result run(const std::string& drawing, bool ahead)
{
    static Input in;
    static Output out;
    Result r;
    input_open_memory(&in, drawing.data(), drawing.size());
    output_open_memory(&out, &r.text);
    r.writer = ahead && output_start_writer(&out);
    try {
        convert(&in, &out, 30, ahead);
    } catch (const RunError& e) {
        r.error = e.message;
    }
    output_close(&out);
    return r;
}

// n vertices; random ones, or convex ones on the parabola z = x^2, which
// every build cuts quickly however many there are.
inline std::string polyline(std::mt19937* rng, int n, bool convex = false)
{
    std::string s = "0\nPOLYLINE\n8\nsite\n66\n1\n";
    for (int i = 0; i < n; i++) {
        const std::string x = convex ? std::to_string(i) : std::to_string((*rng)() % 1000);
        const std::string z = convex ? std::to_string(i * i) : std::to_string((*rng)() % 1000) + "." +
                                                                    std::to_string((*rng)() % 10);
        s.append("0\nVERTEX\n8\nsite\n10\n").append(x).append("\n20\n0\n30\n").append(z).append("\n");
    }
    return s + "0\nSEQEND\n";
}

// count polylines of lo to hi vertices, with text put in after polyline
// `at` (the end of the section when at is count).
inline std::string drawing(int count, int lo, int hi, int at = -1, const std::string& text = "", bool convex = false)
{
    std::mt19937 rng(static_cast<unsigned>(count * 31 + lo));
    std::string s = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; i++) {
        if (i == at) {
            s += text;
        }
        s += polyline(&rng, lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)), convex);
    }
    if (at == count) {
        return s + text;
    }
    return s + "0\nENDSEC\n0\nEOF\n";
}
