// What both benchmark drawing generators write alike: groups as R12-era
// writers put them (every group code right-aligned in three columns,
// every line ending in CR LF), the HEADER section that names the version,
// the file opened and closed, and random numbers drawn from the
// generator's raw bits, so that the same arguments give the same bytes
// with every standard library.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>

// Uniform in [0, 1), from the generator's raw bits (the standard
// distributions may differ between libraries; these bits may not).
inline double unit(std::mt19937_64* rng)
{
    return static_cast<double>((*rng)() >> 11) * 0x1p-53;
}

inline void group(std::FILE* f, int code, const char* value)
{
    std::fprintf(f, "%3d\r\n%s\r\n", code, value);
}

inline void coord(std::FILE* f, int code, double value)
{
    std::fprintf(f, "%3d\r\n%.6f\r\n", code, value);
}

// The HEADER section, holding the version ($ACADVER) alone.
inline void header_section(std::FILE* f, const char* version)
{
    group(f, 0, "SECTION");
    group(f, 2, "HEADER");
    group(f, 9, "$ACADVER");
    group(f, 1, version);
    group(f, 0, "ENDSEC");
}

// The groups of a closed POLYLINE after its layer (and subclass):
// vertices follow (66), its point at the origin gives its elevation 0, and
// it is closed (70).
inline void closed_polyline(std::FILE* f)
{
    group(f, 66, "     1");
    coord(f, 10, 0.0);
    coord(f, 20, 0.0);
    coord(f, 30, 0.0);
    group(f, 70, "     1");
}

// Opens path for writing, fully buffered; null, the reason said on
// standard error, when it cannot be.
inline std::FILE* open_drawing(const char* path)
{
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        std::perror(path);
        return nullptr;
    }
    std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
    return f;
}

// Ends the ENTITIES section and the drawing and closes the file: the exit
// status, 1 with the reason said when the file could not be written.
inline int close_drawing(std::FILE* f, const char* path)
{
    group(f, 0, "ENDSEC");
    group(f, 0, "EOF");
    if (std::fclose(f) != 0) {
        std::perror(path);
        return 1;
    }
    return 0;
}
