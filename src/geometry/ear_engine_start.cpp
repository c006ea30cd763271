// The ear engine's start, which reads the polygon into the engine's
// records and finds the lattice of its coordinates, and its sync, which
// brings the caller's buffer, left stale by the cuts, up to date.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/ear_engine.h"
#include "geometry/ear_engine_index.h"
#include "geometry/ear_engine_parts.h"
#include "geometry/vector.h"
#include "geometry/winding.h"

// Each coordinate's last_place, taken once for both passes below; a
// coordinate beyond 2^61 (or NaN) gets unreached, below every threshold, as
// it neither sets the lattice nor is plain. 0 has no_place, above them all.
static constexpr int16_t unreached = -1000;

static void places(int16_t* q, const Vector* poly, int16_t n, bool y)
{
    for (int16_t i = 0; i < n; i++) {
        const float c = y ? poly[i].y : poly[i].x;
        q[i] = static_cast<int16_t>(in_reach(c) ? last_place(c) : unreached);
    }
}

// The lattice of one axis: the smallest last_place of the coordinates whose
// last_place is at least t and that lie within 2^61.
static int smallest_place(const int16_t* q, int16_t n, int t)
{
    int l = no_place;
    for (int16_t i = 0; i < n; i++) {
        if (q[i] >= t) {
            l = std::min(l, static_cast<int>(q[i]));
        }
    }
    return l;
}

// Splits the vertices into plain ones, whose coordinates set the lattice,
// and odd ones. Coordinates that are no multiple of 2^-126 (subnormals, as
// 1e-40) or lie beyond 2^61 are odd; where the two axes' lattices together
// fall below 2^-126, the coarser axis' lattice is kept and coordinates
// finer than what it allows the other axis become odd too.
static void find_lattice(EarEngine* e, const Vector* poly, int16_t n)
{
    int16_t qx[ear_capacity];
    int16_t qy[ear_capacity];
    places(qx, poly, n, false);
    places(qy, poly, n, true);
    int tx = -126;
    int ty = -126;
    int lx = smallest_place(qx, n, tx);
    int ly = smallest_place(qy, n, ty);
    if (!lattice_holds(lx, ly)) {
        if (lx < ly) {
            tx = std::max(tx, -126 - ly);
            lx = smallest_place(qx, n, tx);
        } else {
            ty = std::max(ty, -126 - lx);
            ly = smallest_place(qy, n, ty);
        }
    }
    e->lx = static_cast<int16_t>(std::min(lx, 127));
    e->ly = static_cast<int16_t>(std::min(ly, 127));
    e->odds = 0;
    for (int16_t i = 0; i < n; i++) {
        // Plain: 0, or within reach and a multiple of 2^t.
        const bool odd = qx[i] < tx || qy[i] < ty;
        e->is_odd[i] = static_cast<uint8_t>(odd);
        if (odd) {
            e->odd_at[i] = e->odds;
            e->odd[e->odds++] = i;
        }
    }
    for (int q = 0; q < std::min(static_cast<int>(e->odds), ear_odd_kept); q++) {
        std::memset(e->odd_fit[q], 0, static_cast<size_t>(n));
    }
}

// Whether the bounding box is 2^33 times longer than it is wide, one way
// or the other (a width of 0 included, a length of 0 not): a polygon whose
// x or y is noise of 1e-14 or 1e18, seen from its centroids nearly along
// its length. Only the speed of the sums depends on it.
static bool is_thin(const Box& box)
{
    const double w = static_cast<double>(box.hix) - box.lox;
    const double h = static_cast<double>(box.hiy) - box.loy;
    return w * 0x1p33 < h || h * 0x1p33 < w;
}

static void begin(EarEngine* e, const Vector* poly, int16_t polysize, bool fan)
{
    e->n = -1;
    e->fan = 0;
    if (polysize < 0 || polysize >= ear_capacity) {
        return;
    }
    if (polysize < ear_least) {
        return;  // remove_triangle cuts it all, for less than the set-up below
    }
    Box box{poly[0].x, poly[0].x, poly[0].y, poly[0].y};
    for (int16_t i = 0; i < polysize; i++) {
        if (poly[i].z != 0.0F || !std::isfinite(poly[i].x) || !std::isfinite(poly[i].y)) {
            return;  // outside the plane z = 0: remove_triangle cuts it all
        }
        box.lox = std::min(box.lox, poly[i].x);
        box.hix = std::max(box.hix, poly[i].x);
        box.loy = std::min(box.loy, poly[i].y);
        box.hiy = std::max(box.hiy, poly[i].y);
    }
    e->thin = static_cast<uint8_t>(is_thin(box));
    e->shaped = 0;  // the shape is taken at the first fill, if any
    e->pairs_rest = 0;  // each polygon asks the pair memo at its first fill
    e->pairs_misses = 0;
    find_lattice(e, poly, polysize);
    for (int16_t i = 0; i < polysize; i++) {
        e->next[i] = static_cast<int16_t>(i + 1 == polysize ? 0 : i + 1);
        e->prev[i] = static_cast<int16_t>(i == 0 ? polysize - 1 : i - 1);
        e->number[i] = i;
        e->gone[i] = 0;
        e->vertex[i] = poly[i];
    }
    e->head = 0;
    e->ring_cuts = -1;
    e->size = polysize;
    e->synced = polysize;
    e->dirty = polysize;
    if (ear_fan && fan && fan_start(e, polysize)) {
        e->fan = 1;
        e->n = polysize;
        return;
    }
    for (int16_t i = 0; i < polysize; i++) {
        e->state[i] = unknown;
        e->clear[i] = 0;
        e->kept_at[i] = -1;
        e->lit_step[i] = 0;
        e->center[i] = Vector{0.0F, 0.0F, 0.0F};
        e->wx[i] = std::numeric_limits<float>::quiet_NaN();
        e->wy[i] = e->wx[i];
        e->px[i] = poly[i].x;
        e->py[i] = poly[i].y;
        e->qx[i] = poly[i + 1 == polysize ? 0 : i + 1].x;
        e->qy[i] = poly[i + 1 == polysize ? 0 : i + 1].y;
    }
    if (polysize < index_few) {
        index_one_cell(&e->index, e->vertex, polysize);
    } else {
        index_start(&e->index, e->vertex, e->next, polysize);
    }
    // The bit sets' words past the vertices are never read (every loop over
    // them stops at the words of size), so only the polygon's own are set.
    const int words = (polysize + 63) / 64;
    const auto used = sizeof(uint64_t) * static_cast<size_t>(words);
    std::memset(e->todo, 0, used);
    std::memset(e->sleep, 0, used);
    e->dozing = 0;
    for (int16_t k = 0; k < polysize; k++) {
        e->todo[k >> 6] |= uint64_t{1} << (k & 63);
        e->by_blocker[k] = -1;
    }
    std::memcpy(e->live, e->todo, used);
    for (int k = ear_capacity; k < ear_slots; k++) {
        e->kept_at[k] = -1;
    }
    e->spare_next = 0;
    for (int w = 0; w < words; w++) {
        e->live_in[w] = static_cast<uint8_t>(std::clamp(polysize - 64 * w, 0, 64));
    }
    e->pool_used = 0;
    e->nan_hint = -1;
    e->cuts = 0;
    e->steps = 0;
    e->judged_step = -1;
    e->n = polysize;
}

void ear_start(EarEngine* e, const Vector* poly, int16_t polysize)
{
    begin(e, poly, polysize, true);
}

void ear_restart(EarEngine* e, const Vector* poly, int16_t polysize)
{
    begin(e, poly, polysize, false);
}

// The records from index dirty on still hold the polygon of count synced,
// with the tips cut since among them: the live ones close up, in runs moved
// down whole (after a single cut, one run: remove_triangle's own shift),
// then the records the cuts left behind the count get the vertex
// remove_triangle's shift left in each. A call moves each record at most
// once and follows at least one cut, so it never costs more than the shifts
// it stands for; a polygon whose tests never read the buffer (a convex
// fan's) pays one pass, at its end.
void ear_sync(EarEngine* e, Vector* poly)
{
    if (e->n < 0 || e->synced == e->n) {
        return;
    }
    int16_t to = e->dirty;
    int16_t j = e->dirty;
    if (e->synced - e->n == 1) {
        // The one tip is at dirty.
        const auto rest = static_cast<size_t>(e->synced - 1 - e->dirty);
        std::memmove(&poly[to], &poly[to + 1], sizeof(Vector) * rest);
        std::memmove(&e->number[to], &e->number[to + 1], sizeof(int16_t) * rest);
        j = e->synced;
    }
    while (j < e->synced) {
        if (e->gone[e->number[j]] != 0) {
            j++;
            continue;
        }
        int16_t k = j;
        while (k < e->synced && e->gone[e->number[k]] == 0) {
            k++;
        }
        std::memmove(&poly[to], &poly[j], sizeof(Vector) * static_cast<size_t>(k - j));
        std::memmove(&e->number[to], &e->number[j], sizeof(int16_t) * static_cast<size_t>(k - j));
        to = static_cast<int16_t>(to + k - j);
        j = k;
    }
    for (int16_t i = e->n; i < e->synced; i++) {
        poly[i] = e->vertex[e->tail[i]];
    }
    e->synced = e->n;
    e->dirty = e->n;
}
