// Drawings of many polylines, converted in memory, for the tests of the
// threaded conversion.
#pragma once

#include <random>
#include <string>

#include <memory>

#include "driver/conversion.h"
#include "io/run_error.h"

struct Result {
    std::string text;
    std::string error;
    bool started = false;  // the ENTITIES section was found
    bool writer = false;   // the output had its own writing thread
};

// One conversion of a drawing held in memory; with ahead set, on the
// reading, cutting and writing threads.
inline Result run(const std::string& drawing, bool ahead)
{
    Result r;
    const auto c = std::make_unique<Conversion>();
    conversion_open_memory(c.get(), drawing.data(), drawing.size());
    try {
        conversion_start(c.get(), 30);
        r.started = true;
        conversion_open_output_memory(c.get(), &r.text);
        conversion_run(c.get(), ahead);
    } catch (const RunError& e) {
        r.error = e.message;
    }
    r.writer = c->writer_thread;
    conversion_close(c.get());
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
