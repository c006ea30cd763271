// The region filler on fuzzed loops of doubles.
//
// The first byte chooses how the rest becomes points, the second a scale:
//   0: two signed bytes per point, times the scale, plus an offset: small
//      grids where repeats, collinear runs, spikes, touching and crossing
//      edges are common; the scales run from subnormal to near overflow,
//      the offsets put the grid far from the origin;
//   1: a flag byte and two doubles' bits per point: any value at all,
//      NaN, infinities and subnormals included;
//   2: two bytes per point, each a small integer or, with its top bits
//      set, one of a few nasty values (huge, tiny, subnormal, -0, inf).
// A point whose x byte is -128 (mode 0 and 2) or whose flag has bit 0 set
// (mode 1) ends the loop it belongs to.
//
// Checked, for every input: the call succeeds (the loops are well formed)
// and ends; the corners begin with the input points bit for bit; every
// index names a corner; every face turns counter-clockwise, exactly; the
// faces' area is at most what an even-odd fill can paint (the sum over the
// loops of their fan triangles' |area|, a bound on |winding number|); the
// same input through fresh working memory gives the same bits; the faces
// are exact unless edges crossed. For a simple single loop with nothing
// removed: n - 2 faces of its whole area. On the small grids, when the
// faces' corners are input points alone: the centre of every face is
// inside the region and inside no other face.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "geometry/fill.h"
#include "geometry/orient.h"

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fill_fuzz: %s\n", what);
        std::abort();
    }
}

constexpr size_t most_points = 400;

struct Loops {
    std::vector<P2> pts;
    std::vector<uint32_t> ends;
    bool grid = false;  // small integers times a power of two: areas exact
};

void end_loop(Loops* l)
{
    if (!l->pts.empty() && (l->ends.empty() || l->ends.back() != l->pts.size())) {
        l->ends.push_back(static_cast<uint32_t>(l->pts.size()));
    }
}

double nasty(uint8_t b)
{
    static const double v[16] = {
        1e300, -1e300, 1e-300, -1e-300, 5e-324, -5e-324, -0.0, 0.0,
        1.7976931348623157e308, -1.7976931348623157e308, 2.2250738585072014e-308,
        std::numeric_limits<double>::infinity(), 1e16, 1e16 + 2, 0.1, 1.0 / 3};
    return v[b & 15];
}

Loops make_loops(const uint8_t* data, size_t size)
{
    Loops l;
    if (size < 2) {
        return l;
    }
    const int mode = data[0] % 3;
    // Powers of two keep the grid exact; the offsets put it far out, but
    // not so far that a face's centre, (a + b + c) / 3, rounds by more than
    // 2^-12 of the grid's step.
    static const double scales[8] = {1.0, 0x1p-1074, 0x1p-1000, 0x1p-30, 0x1p30, 0x1p900, 0x1p1010, 1.0};
    static const double offsets[8] = {0, 0, 0, 0x1p4, 0x1p60, 0, 0, 0x1p36};
    const double scale = scales[data[1] & 7];
    const double offset = offsets[data[1] & 7];
    l.grid = mode == 0 && (data[1] & 7) != 6;  // 0x1p1010 * 127 overflows the area
    size_t i = 2;
    while (l.pts.size() < most_points) {
        if (mode == 1) {
            if (i + 17 > size) {
                break;
            }
            double c[2];
            std::memcpy(c, data + i + 1, sizeof c);
            l.pts.push_back({c[0], c[1]});
            if ((data[i] & 1) != 0) {
                end_loop(&l);
            }
            i += 17;
            continue;
        }
        if (i + 2 > size) {
            break;
        }
        const auto x = static_cast<int8_t>(data[i]);
        const auto y = static_cast<int8_t>(data[i + 1]);
        i += 2;
        if (x == -128) {
            end_loop(&l);
            continue;
        }
        if (mode == 0) {
            l.pts.push_back({offset + x * scale, offset + y * scale});
        } else {
            auto value = [](int8_t b) { return b >= 112 ? nasty(static_cast<uint8_t>(b)) : static_cast<double>(b); };
            l.pts.push_back({value(x), value(y)});
        }
    }
    end_loop(&l);
    return l;
}

bool finite(P2 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Twice the signed area of triangle a b c, in long double, with a bound
// of its rounding added to *err: the fuzzed values are checked against
// bounds, not exactly. Each product is within 3 units of the last place
// of its exact value, so 8 units of the sum of their sizes bound the error.
long double area2(P2 a, P2 b, P2 c, long double* err)
{
    const long double t1 = (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(c.y) - a.y);
    const long double t2 = (static_cast<long double>(b.y) - a.y) * (static_cast<long double>(c.x) - a.x);
    *err += 8 * std::numeric_limits<long double>::epsilon() * (std::fabs(t1) + std::fabs(t2));
    return t1 - t2;
}

bool same(const Fill& a, const Fill& b)
{
    if (a.tris != b.tris || a.corners.size() != b.corners.size()) {
        return false;
    }
    for (size_t i = 0; i < a.corners.size(); i++) {
        if (std::bit_cast<uint64_t>(a.corners[i].x) != std::bit_cast<uint64_t>(b.corners[i].x) ||
            std::bit_cast<uint64_t>(a.corners[i].y) != std::bit_cast<uint64_t>(b.corners[i].y)) {
            return false;
        }
    }
    return a.stats.crossings == b.stats.crossings && a.stats.removed == b.stats.removed &&
           a.stats.holes == b.stats.holes && a.stats.simple == b.stats.simple && a.stats.exact == b.stats.exact;
}

// Even-odd inside test of p against every finite loop; p must lie off
// every edge (the callers' points do, by a wide margin).
bool inside(const Loops& l, P2 p)
{
    bool in = false;
    uint32_t start = 0;
    for (const uint32_t end : l.ends) {
        bool ok = true;
        for (uint32_t k = start; k < end; k++) {
            ok = ok && finite(l.pts[k]);
        }
        for (uint32_t k = start; ok && k < end; k++) {
            const P2 a = l.pts[k];
            const P2 b = l.pts[k + 1 < end ? k + 1 : start];
            if ((a.y > p.y) != (b.y > p.y)) {
                const int s = orient(a, b, p);
                if ((b.y > a.y) ? s > 0 : s < 0) {
                    in = !in;
                }
            }
        }
        start = end;
    }
    return in;
}

bool in_face(const Fill& f, size_t k, P2 p)
{
    const P2 a = f.corners[f.tris[3 * k]];
    const P2 b = f.corners[f.tris[3 * k + 1]];
    const P2 c = f.corners[f.tris[3 * k + 2]];
    return orient(a, b, p) >= 0 && orient(b, c, p) >= 0 && orient(c, a, p) >= 0;
}

// The shape of the answer: the counts, the input points first, whole
// faces of corners that exist. Gives the number of faces.
size_t check_shape(const Loops& l, const Fill& f)
{
    check(f.stats.loops == l.ends.size() && f.stats.points == l.pts.size(), "wrong counts of the input");
    check(f.corners.size() >= l.pts.size(), "fewer corners than input points");
    check(l.pts.empty() || std::memcmp(f.corners.data(), l.pts.data(), l.pts.size() * sizeof(P2)) == 0,
          "the corners do not begin with the input points");
    check(f.tris.size() % 3 == 0, "a face of other than three corners");
    for (const uint32_t t : f.tris) {
        check(t < f.corners.size(), "a corner index out of range");
    }
    return f.tris.size() / 3;
}

// Twice the faces' area; each face finite and counter-clockwise.
long double face_area(const Fill& f, size_t nf, long double* err)
{
    long double faces = 0;
    for (size_t k = 0; k < nf; k++) {
        const P2 a = f.corners[f.tris[3 * k]];
        const P2 b = f.corners[f.tris[3 * k + 1]];
        const P2 c = f.corners[f.tris[3 * k + 2]];
        if (!(finite(a) && finite(b) && finite(c))) {
            std::fprintf(stderr, "fill_fuzz: face %zu: (%a, %a) (%a, %a) (%a, %a), corners %u %u %u of %zu\n", k, a.x,
                         a.y, b.x, b.y, c.x, c.y, f.tris[3 * k], f.tris[3 * k + 1], f.tris[3 * k + 2],
                         f.corners.size());
        }
        check(finite(a) && finite(b) && finite(c), "a face with a non-finite corner");
        check(orient(a, b, c) > 0, "a face that is not counter-clockwise");
        faces += area2(a, b, c, err);
    }
    return faces;
}

// Twice the even-odd bound, twice the signed area of the last finite loop,
// and the count of finite loops.
struct Bound {
    long double bound = 0;
    long double loop_area = 0;
    size_t finite_loops = 0;
};

Bound bound_of(const Loops& l, long double* err)
{
    Bound b;
    uint32_t start = 0;
    for (const uint32_t end : l.ends) {
        bool ok = true;
        for (uint32_t k = start; k < end; k++) {
            ok = ok && finite(l.pts[k]);
        }
        if (ok) {
            b.finite_loops++;
            b.loop_area = 0;
            for (uint32_t k = start + 1; k + 1 < end; k++) {
                const long double a = area2(l.pts[start], l.pts[k], l.pts[k + 1], err);
                b.bound += std::fabs(a);
                b.loop_area += a;
            }
        }
        start = end;
    }
    return b;
}

// Twice the area the rounding of the added points can move. Each point
// added where edges cross is rounded to doubles, by up to u (the spacing
// of doubles at the largest coordinate) in x and y; the area it bounds
// moves by at most 4 u times the box's diagonal. On a grid of subnormals
// that is a whole step.
long double rounding_slack(const Loops& l, const Fill& f)
{
    const auto added = static_cast<long double>(f.corners.size() - l.pts.size());
    if (added == 0) {
        return 0;
    }
    double big = 0;
    P2 lo{HUGE_VAL, HUGE_VAL};
    P2 hi{-HUGE_VAL, -HUGE_VAL};
    for (const P2 p : l.pts) {
        if (finite(p)) {
            big = std::max({big, std::fabs(p.x), std::fabs(p.y)});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    const long double u = std::nextafter(big, HUGE_VAL) - big;
    const long double diag = std::hypot(static_cast<long double>(hi.x) - lo.x, static_cast<long double>(hi.y) - lo.y);
    return 2 * added * 4 * u * diag;
}

// On the grids the faces' centres lie far from every line of the input:
// each must be inside the region and inside its own face alone.
void check_centres(const Loops& l, const Fill& f, size_t nf)
{
    for (size_t k = 0; k < nf; k++) {
        const P2 a = f.corners[f.tris[3 * k]];
        const P2 b = f.corners[f.tris[3 * k + 1]];
        const P2 c = f.corners[f.tris[3 * k + 2]];
        const P2 m{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
        if (!finite(m)) {
            continue;
        }
        check(inside(l, m), "a face outside the region");
        for (size_t j = 0; j < nf; j++) {
            check(j == k || !in_face(f, j, m), "two faces overlap");
        }
    }
}

void run(const uint8_t* data, size_t size)
{
    const Loops l = make_loops(data, size);
    const FillInput in{l.pts.data(), l.pts.size(), l.ends.data(), l.ends.size()};

    // Working memory kept from input to input, as the callers keep it.
    static auto* out = new Fill;
    static auto* work = new FillWork;
    check(fill_region(out, work, in), "well-formed loops refused");
    const Fill& f = *out;
    const size_t nf = check_shape(l, f);

    long double err = 0;  // the rounding of faces and bound
    const long double faces = face_area(f, nf, &err);
    const Bound b = bound_of(l, &err);
    check(f.stats.nonfinite == l.ends.size() - b.finite_loops, "wrong count of non-finite loops");
    // The last resort, the only inexact cut, runs only after crossing
    // points were rounded; a hole left unbridged would show here too.
    check(f.stats.exact || f.stats.crossings > 0, "not exact though no edges crossed");
    if (std::isfinite(b.bound) && std::isfinite(faces) && f.stats.exact) {
        const long double slack = err + rounding_slack(l, f);
        if (!(faces <= b.bound + slack)) {
            std::fprintf(stderr, "fill_fuzz: faces %Lg, bound %Lg, slack %Lg, %zu crossings, %zu faces\n", faces / 2,
                         b.bound / 2, slack / 2, f.stats.crossings, nf);
        }
        check(faces <= b.bound + slack, "the faces cover more than the loops can paint");
    }
    if (l.ends.size() == 1 && b.finite_loops == 1 && f.stats.simple && f.stats.removed == 0) {
        check(nf == l.pts.size() - 2, "a simple loop with nothing removed not in n - 2 faces");
        if (l.grid) {
            check(faces == std::fabs(b.loop_area), "a simple loop's faces are not its area");
        }
    }
    // Subnormal grids are left out: their centres round onto the grid.
    if (l.grid && (data[1] & 7) != 1 && f.stats.simple && f.corners.size() == l.pts.size() && nf <= 200) {
        check_centres(l, f, nf);
    }

    Fill fresh;
    FillWork fresh_work;
    check(fill_region(&fresh, &fresh_work, in), "well-formed loops refused the second time");
    check(same(fresh, f), "fresh working memory changes the faces");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    run(data, size);
    return 0;
}
