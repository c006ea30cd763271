// The ear engine's vertex test: a vertex of the polygon inside a
// candidate's triangle, found from the cells of the triangle's box, or in
// blocks over every vertex where the cells cannot answer.
#include <algorithm>
#include <bit>
#include <limits>

#include "geometry/block_mask.h"
#include "geometry/ear_engine.h"
#include "geometry/ear_engine_index.h"
#include "geometry/ear_engine_parts.h"
#include "geometry/low_bit.h"
#include "geometry/triangulate.h"
#include "geometry/vector.h"
#include "geometry/winding.h"

// The live vertices numbered j0 .. j1-1 whose test the box cannot answer:
// where a corner is odd, all of them but those known to fit the lattice
// seen from every odd corner (see pair_fits: a plain vertex fits with a
// plain corner), else the odd ones. j0 is a multiple of block, so the
// block's live bits lie in one word.
static uint32_t odd_mask(const EarEngine* e, bool odd_corner, const int16_t* corner, int16_t j0, int16_t j1)
{
    const auto live = static_cast<uint32_t>(e->live[j0 >> 6] >> (j0 & 63));
    if (odd_corner) {
        uint32_t fit = ~uint32_t{0};
        for (int k = 0; k < 3; k++) {
            if (e->is_odd[corner[k]] == 0) {
                continue;
            }
            const int16_t q = e->odd_at[corner[k]];
            if (q >= ear_odd_kept) {
                return live;
            }
            uint32_t known = 0;
            for (int16_t j = j0; j < j1; j++) {
                known |= static_cast<uint32_t>(e->odd_fit[q][j] == 1) << (j - j0);
            }
            fit &= known;
        }
        return live & ~fit;
    }
    uint32_t m = 0;
    for (int16_t j = j0; j < j1; j++) {
        m |= static_cast<uint32_t>(e->is_odd[j]) << (j - j0);
    }
    return m & live;
}

// Past this many columns in a box, a row's span costs less than its cells.
static constexpr int span_columns = 4;

// p's coordinates as one key: equal keys, equal bits of x, y and z.
struct Bits {
    uint64_t xy;
    uint32_t z;
};

static Bits bits_of(const Vector* p)
{
    return {(uint64_t{std::bit_cast<uint32_t>(p->x)} << 32) | std::bit_cast<uint32_t>(p->y),
            std::bit_cast<uint32_t>(p->z)};
}

// The points of one search that the literal test found not inside, by
// their bits. Every path of vertex_inside gives poly_inside(tri, 3, p),
// which reads the triangle and p's three coordinates alone: a vertex whose
// coordinates have the same bits as one of these gets the same answer, not
// inside, without the test. Bits, not values: 0 and -0 compare equal but
// may round a difference to zeros of other signs. Worked number: cutting
// the grid polygons of 1000 vertices on at most 64 points, the vertex
// test ran the literal test, about 650 instructions, 95,081 times, nearly
// all on repeats of a corner or of a point on a side; passing over the
// repeats (here, and in blocker_at those listed side by side) leaves
// 3,769.
inline constexpr int tested_size = 8;
struct Tested {
    Bits p[tested_size];
    int n;     // entries filled
    int next;  // the entry the next point takes once all are filled
};

static bool was_tested(const Tested* t, const Vector* p)
{
    const Bits b = bits_of(p);
    for (int k = 0; k < t->n; k++) {
        if (t->p[k].xy == b.xy && t->p[k].z == b.z) {
            return true;
        }
    }
    return false;
}

static void note_tested(Tested* t, const Vector* p)
{
    const int k = t->n < tested_size ? t->n++ : t->next;
    t->next = k + 1 < tested_size ? k + 1 : 0;
    t->p[k] = bits_of(p);
}

// The triangle's corners on the sides of its box, for points on those
// sides. A point with y = loy has every rounded vector u_k = fl(p - c_k)
// at y <= 0, exactly 0 for the corners at y = loy alone (a rounded
// difference is 0 only where the exact one is, and keeps its sign). The
// closed triangle of the u_k then meets the line y = 0 only in the hull of
// those corners' vectors, so it holds the origin only where p.x lies in
// their x range; past it, on the lattice, wind_in_triangle gives 0 (the
// origin outside the closed triangle). The same on the other three sides.
// Worked number: a sliver from (66.78, -32.69) and (66.88, -32.69) on a
// comb's spine to (1.2e18, 34.79) has the whole spine on its lower side:
// the spine's vertex (100, -32.69) is in the box, and the sides' margins
// of rounding (index_may_hold) do not rule it out, but it lies beyond the
// bottom corners' x range 66.78 .. 66.88, and so is not inside. Cutting
// that comb of 1999 vertices takes 104,689 vertex tests past the cells'
// checks where it took 850,657 without these.
struct Rim {
    float bot_lo, bot_hi;      // x range of the corners at y = loy
    float top_lo, top_hi;      // at y = hiy
    float left_lo, left_hi;    // y range of the corners at x = lox
    float right_lo, right_hi;  // at x = hix
};

static void range_at(float* lo, float* hi, const Vector* tri, float Vector::*on, float at, float Vector::*along)
{
    *lo = std::numeric_limits<float>::infinity();
    *hi = -*lo;
    for (int k = 0; k < 3; k++) {
        if (tri[k].*on == at) {
            *lo = std::min(*lo, tri[k].*along);
            *hi = std::max(*hi, tri[k].*along);
        }
    }
}

static Rim rim_of(const Vector* tri, const Box& box)
{
    Rim r;  // every field is written below
    range_at(&r.bot_lo, &r.bot_hi, tri, &Vector::y, box.loy, &Vector::x);
    range_at(&r.top_lo, &r.top_hi, tri, &Vector::y, box.hiy, &Vector::x);
    range_at(&r.left_lo, &r.left_hi, tri, &Vector::x, box.lox, &Vector::y);
    range_at(&r.right_lo, &r.right_hi, tri, &Vector::x, box.hix, &Vector::y);
    return r;
}

// True when p, in the box and on the lattice, lies on a side of it beyond
// the corners there: not inside (see Rim). Without branches, as in_box.
static bool off_rim(const Box& box, const Rim& r, const Vector* p)
{
    const float x = p->x;
    const float y = p->y;
    const int bot = static_cast<int>(y == box.loy) & (static_cast<int>(x < r.bot_lo) | static_cast<int>(x > r.bot_hi));
    const int top = static_cast<int>(y == box.hiy) & (static_cast<int>(x < r.top_lo) | static_cast<int>(x > r.top_hi));
    const int left =
        static_cast<int>(x == box.lox) & (static_cast<int>(y < r.left_lo) | static_cast<int>(y > r.left_hi));
    const int right =
        static_cast<int>(x == box.hix) & (static_cast<int>(y < r.right_lo) | static_cast<int>(y > r.right_hi));
    return (bot | top | left | right) != 0;
}

// Odd vertices and the lattice. covered_in asks, for each corner, whether
// both components of the vector from it to p fit the lattice. Between two
// plain vertices they always do (multiples of 2^lx within 2^61 differ by a
// multiple of 2^lx within 2^62, which rounding keeps one); between an odd
// vertex and another vertex the answer is a pure function of the two
// vertices' coordinates (and the same both ways: float(a - b) is
// -float(b - a)), which the search asks again for every triangle it tests
// with an odd corner or an odd vertex: the box rejects nothing there. So
// the first ear_odd_kept odd vertices keep it for each other vertex
// (EarEngine::odd_fit) from its first asking on. Worked number: an
// integer rectangle of 1000 vertices with one x of 1e-40 tests vertices
// against triangles with that corner 138,595 times; its fit with a vertex
// of x = 5 is that of float(1e-40 - 5) = -5, on the lattice, with one of
// x = 0 that of 1e-40, off it.
static bool pair_fits(EarEngine* e, int16_t a, int16_t b)
{
    const Vector* p = &e->vertex[a];
    const Vector* q = &e->vertex[b];
    const bool odd_a = e->is_odd[a] != 0;
    const bool odd_b = e->is_odd[b] != 0;
    if (!odd_a && !odd_b) {
        return true;
    }
    const int16_t slot = odd_a ? e->odd_at[a] : e->odd_at[b];
    if (odd_a == odd_b || slot >= ear_odd_kept) {
        return component_fits(p->x, q->x, e->lx) && component_fits(p->y, q->y, e->ly);
    }
    uint8_t* fit = &e->odd_fit[slot][odd_a ? b : a];
    if (*fit == 0) {
        *fit = component_fits(p->x, q->x, e->lx) && component_fits(p->y, q->y, e->ly) ? 1 : 2;
    }
    return *fit == 1;
}

// covered_in(e, tri, p) for vertex j against the triangle of the corners'
// numbers, from pair_fits.
static bool odd_covered(EarEngine* e, const int16_t* corner, int16_t j)
{
    return pair_fits(e, j, corner[0]) && pair_fits(e, j, corner[1]) && pair_fits(e, j, corner[2]);
}

// Whether vertex p (number j) lies inside the triangle, exactly as
// poly_inside(tri, 3, p) says. Where p's vectors from the corners lie on
// the lattice (all four plain, or covered_in), the winding proof holds and
// p is inside only if it is in the triangle's box and not on a side of it
// beyond the corners there (Rim), odd or not. Where only
// the literal test can answer, a point already found not inside by it
// (tested) is answered from there.
static bool vertex_inside(EarEngine* e, const Vector* tri, const int16_t* corner, const Box& box, const Rim& rim,
                          bool odd_corner, int16_t j, const Vector* p, Tested* tested)
{
    const bool odd = odd_corner || e->is_odd[j] != 0;
    const bool fits = !odd || odd_covered(e, corner, j);
    if (fits && (in_box(box, p->x, p->y) == 0 || off_rim(box, rim, p))) {
        return false;
    }
    int w = fits ? wind_in_triangle(tri, p) : undecided;
    if (w == undecided) {
        if (was_tested(tested, p)) {
            return false;
        }
        w = odd && wind_nan_edge(tri, 3, p) ? 0 : poly_inside(tri, 3, p);
        if (w != 1) {
            note_tested(tested, p);
        }
    }
    return w == 1;
}

// The triangle's Span, worked out when first needed.
struct LazySpan {
    Span s;
    bool set;
};

static const Span* span_of(LazySpan* l, const Vector* tri, const Box& box)
{
    if (!l->set) {
        index_span_of(&l->s, tri, box);
        l->set = true;
    }
    return &l->s;
}

// blocker_in over the vertices of one cell, passing over those beyond near
// (the triangle's box, or within it the x range of the cell's row that can
// hold a vertex inside) and those the span's sides certainly leave out.
// The cheapest checks first: the box, four compares that leave out most
// vertices, then the corners, then the box's sides beyond the corners
// there (Rim), then the triangle's sides; last, before the test
// itself, a vertex with the same bits as the one tested before it in the
// cell, which was not inside: the answer reads the coordinates alone (see
// Tested), and a repeated vertex shares its cell with the others, listed
// side by side where they follow each other in the polygon.
static int16_t blocker_at(EarEngine* e, int cell, const int16_t* corner, const Box& box, const Rim& rim,
                          const Box& near, LazySpan* span, const Vector* tri, Tested* tested, int* seen)
{
    // NaN's bits: no vertex has them (ear_start takes finite ones alone).
    Bits last{0x7FC000007FC00000U, 0};
    for (int16_t j = e->index.vhead[cell]; j >= 0; j = e->index.vnext[j]) {
        (*seen)++;
        const Vector* p = &e->vertex[j];
        if (in_box(near, p->x, p->y) == 0 || j == corner[0] || j == corner[1] || j == corner[2] ||
            off_rim(box, rim, p)) {
            continue;
        }
        if (!index_may_hold(span_of(span, tri, box), p)) {
            continue;
        }
        const Bits b = bits_of(p);
        if (b.xy == last.xy && b.z == last.z) {
            continue;
        }
        last = b;
        if (vertex_inside(e, tri, corner, box, rim, false, j, p, tested)) {
            return j;
        }
    }
    return -1;
}

// The rows r0 .. r1 of the box cl that may list a vertex in its columns,
// as bits: where the box has fewer columns than rows, those set in some
// column's word, else all of them (the walk then looks at each row's word,
// as it must anyway). A fan's thin triangle from its apex down to the far
// side covers 40 rows and 3 columns.
static uint64_t occupied_rows(const EarIndex* ix, const Cells& cl)
{
    const uint64_t all = index_lines(cl.r0, cl.r1);
    if (cl.c1 - cl.c0 >= cl.r1 - cl.r0) {
        return all;
    }
    uint64_t any = 0;
    for (int c = cl.c0; c <= cl.c1; c++) {
        any |= ix->vcol[c];
    }
    return any & all;
}

// The odd vertex still there, other than the plain corners, that lies
// inside the triangle, or -1: each tested whether in the box or not.
static int16_t odd_blocker(EarEngine* e, const int16_t* corner, const Box& box, const Rim& rim,
                           const Vector* tri, Tested* tested)
{
    for (int16_t k = 0; k < e->odds; k++) {
        const int16_t j = e->odd[k];
        const bool other = j != corner[0] && j != corner[1] && j != corner[2];
        if (e->gone[j] == 0 && other && vertex_inside(e, tri, corner, box, rim, false, j, &e->vertex[j], tested)) {
            return j;
        }
    }
    return -1;
}

// The number of a vertex other than corners a, b, c that lies inside the
// triangle, or -1. Any one will do: the candidate fails either way. On the
// lattice only vertices in the triangle's box can be inside, and the index
// lists every one of them in the box's cells (ear_engine_index.cpp). Off
// it the box rejects nothing: a product may underflow to 0 and poly_inside
// find a point beyond the box inside. Worked number: seen from
// (-2.66e-23, 3.50e-38), just above the box of the triangle
// (-5.17e-9, 1.63e-38) (0, 0) (-1.34e8, -2.00e8), the edge of the first two
// corners has t = 5.17e-9 * 3.50e-38 - 1.87e-38 * -2.66e-23 = 1.8e-46, below
// half of 2^-149: rounded to 0, it adds nothing where its angle is nearly
// pi, and the other two edges add up to more than the threshold: inside.
// So where a corner is odd, every vertex is tested, in blocks, whether in
// the box or not. Where the corners are plain, a plain vertex's vectors from
// them lie on the lattice and the box rejects it as before: the cells give
// the plain vertices, and the odd ones, few, are tested one by one.
// blocker_in's walk over the cells of the box cl of a triangle with plain
// corners; stops early, with -1 and the row it stopped at in *stop (else
// -1 there), once *seen passes a quarter of the vertices. A box of many
// columns walks, row by row, only the columns the triangle can meet
// there: a fan's long thin triangles cross a few. Only
// the cells that list a vertex are walked: a row whose box columns hold
// none is passed over before its span is worked out (occupied_rows).
static int16_t walk_cells(EarEngine* e, const Cells& cl, const int16_t* corner, const Box& box, const Rim& rim,
                          const Vector* tri, Tested* tested, int* seen, int* stop)
{
    *stop = -1;
    const bool narrow = cl.c1 - cl.c0 >= span_columns;
    LazySpan span;  // its Span is written before it is read
    span.set = false;
    if (narrow) {
        span_of(&span, tri, box);
    }
    const uint64_t in_cols = index_lines(cl.c0, cl.c1);
    for (uint64_t rows = occupied_rows(&e->index, cl); rows != 0; rows &= rows - 1) {
        const int r = low_bit(rows);
        uint64_t m = e->index.vrow[r] & in_cols;
        if (m == 0) {
            continue;
        }
        if (4 * *seen > e->size) {
            *stop = r;
            return -1;
        }
        Box near = box;
        if (narrow) {
            if (!index_span(&e->index, &span.s, r, &near.lox, &near.hix)) {
                continue;
            }
            m &= index_lines(index_col(&e->index, near.lox), index_col(&e->index, near.hix));
        }
        for (; m != 0; m &= m - 1) {
            const int cell = r * index_side + low_bit(m);
            const int16_t j = blocker_at(e, cell, corner, box, rim, near, &span, tri, tested, seen);
            if (j >= 0) {
                return j;
            }
        }
    }
    return -1;
}

int16_t blocker_in(EarEngine* e, int16_t a, int16_t b, int16_t c, const Vector* tri)
{
    const Box box = box_of(tri);
    const Rim rim = rim_of(tri, box);
    const int16_t corner[3] = {a, b, c};
    const bool odd_corner = (e->is_odd[corner[0]] | e->is_odd[corner[1]] | e->is_odd[corner[2]]) != 0;
    // The walk costs a word per row of the box and a visit per cell that
    // lists a vertex, however many cells the box covers. Where the cells
    // hold most vertices (a polygon squeezed into a few of them), the
    // search goes on in blocks from the row the walk stopped at: it has
    // looked at every plain vertex of the box in the rows before it, or
    // passed it over by a proof, so the blocks skip those (their row, from
    // index_start on, is row_of); the odd ones come in the blocks wherever
    // they are. Worked number: the grid polygons of 1000 vertices on a few
    // dozen points near (5e5, 5e6) give up in 116 of 1602 searches, on
    // average after 305 vertices; the blocks pass over those 305 and test
    // the 233 of the box's rows from the stop on, where they tested all
    // 538 again.
    int seen = e->odds;
    Tested tested;  // its entries are written before they are read
    tested.n = 0;
    tested.next = 0;
    int stop = -1;  // rows before it are done, for the plain vertices
    if (!odd_corner) {
        const int16_t j = walk_cells(e, cells_of(&e->index, box), corner, box, rim, tri, &tested, &seen, &stop);
        if (j >= 0) {
            return j;
        }
        if (stop < 0) {
            return odd_blocker(e, corner, box, rim, tri, &tested);
        }
    }
    for (int16_t j0 = 0; j0 < e->size; j0 = static_cast<int16_t>(j0 + block)) {
        const int16_t j1 = e->size - j0 < block ? e->size : static_cast<int16_t>(j0 + block);
        uint32_t m = in_box_mask(box, e->px, e->py, j0, j1);
        if (e->odds > 0) {
            m |= odd_mask(e, odd_corner, corner, j0, j1);
        }
        for (; m != 0; m &= m - 1) {
            const auto j = static_cast<int16_t>(j0 + std::countr_zero(m));
            const bool done = e->index.row_of[j] < stop && e->is_odd[j] == 0;
            if (!done && j != corner[0] && j != corner[1] && j != corner[2] &&
                vertex_inside(e, tri, corner, box, rim, odd_corner, j, &e->vertex[j], &tested)) {
                return j;
            }
        }
    }
    return -1;
}
