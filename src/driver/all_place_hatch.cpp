// The boundary paths of a HATCH, filled as one region.
//
// Each path becomes a loop in the hatch's object coordinates: a polyline
// path with its arcs flattened, an edge path as its edges' points one edge
// after the other (lines, circular and elliptic arcs, splines). All loops
// go to the region filler at once, which paints what an even-odd fill
// paints: so, in the normal style, a path inside the outermost is a hole
// and one inside that an island again. The outer style keeps only the
// outermost paths and the holes directly in them, the ignore style only
// the outermost; a path's depth is the number of other paths around its
// first point. The chord tolerance is the outlines' (a thousandth of the
// diagonal of the box around the paths' points unless one is given).
#include <cmath>

#include "driver/all_place.h"
#include "geometry/arc.h"
#include "geometry/degrees.h"
#include "geometry/loop.h"
#include "geometry/spline_fit.h"

namespace {

void first_line(long* count, long* first, long line)
{
    if ((*count)++ == 0) {
        *first = line;
    }
}

struct Box {
    double x0 = 0;
    double x1 = 0;
    double y0 = 0;
    double y1 = 0;
    bool any = false;
};

void grow(Box* b, double x, double y, double r)
{
    if (!b->any) {
        *b = {x - r, x + r, y - r, y + r, true};
        return;
    }
    b->x0 = std::fmin(b->x0, x - r);
    b->x1 = std::fmax(b->x1, x + r);
    b->y0 = std::fmin(b->y0, y - r);
    b->y1 = std::fmax(b->y1, y + r);
}

double default_hatch_tolerance(const Hatch& h)
{
    Box b;
    for (const HatchPath& p : h.paths) {
        for (const P2& q : p.pts) {
            grow(&b, q.x, q.y, 0);
        }
        for (const HatchEdge& e : p.edges) {
            switch (e.kind) {
            case EdgeKind::line:
                grow(&b, e.a.x, e.a.y, 0);
                grow(&b, e.b.x, e.b.y, 0);
                break;
            case EdgeKind::arc:
                grow(&b, e.a.x, e.a.y, std::fabs(e.radius));
                break;
            case EdgeKind::ellipse:
                grow(&b, e.a.x, e.a.y, std::sqrt(e.b.x * e.b.x + e.b.y * e.b.y));
                break;
            case EdgeKind::spline:
                for (const V3& c : e.spline.ctrl) {
                    grow(&b, c.x, c.y, 0);
                }
                for (const V3& c : e.fit) {
                    grow(&b, c.x, c.y, 0);
                }
                break;
            }
        }
    }
    const double dx = b.x1 - b.x0;
    const double dy = b.y1 - b.y0;
    return std::sqrt(dx * dx + dy * dy) / 1000;
}

// The unit vector of an angle in degrees, mirrored for a clockwise edge:
// a clockwise edge's angles a are those of the counterclockwise arc it
// runs along backwards, at -a.
P2 unit_of(double deg)
{
    double s = 0;
    double c = 0;
    sincos_deg(&s, &c, deg);
    return {c, s};
}

// Appends the points of a circular (radius > 0, minor = 0) or elliptic
// arc edge: centre + major u.x + minor u.y for the points u of the
// parameter arc.
void arc_edge(std::vector<P2>* out, std::vector<P2>* unit, const HatchEdge& e, P2 major, P2 minor, double stretch,
              double tol)
{
    const bool full = std::fabs(e.end - e.start) >= 360;
    P2 u0 = unit_of(e.start);
    P2 u1 = unit_of(e.end);
    if (e.kind == EdgeKind::ellipse) {
        // The angles are those of the points seen from the centre; the
        // parameter's unit vector is (cos a, sin a / ratio) made unit.
        const auto param = [&e](P2 u) {
            const P2 v{u.x, u.y / e.ratio};
            const double n = std::sqrt(v.x * v.x + v.y * v.y);
            return P2{v.x / n, v.y / n};
        };
        u0 = param(u0);
        u1 = param(u1);
    }
    unit->clear();
    flatten_unit_arc(unit, u0, u1, full, tol / stretch);
    for (const P2& u : *unit) {
        const double y = e.ccw ? u.y : -u.y;
        out->push_back({e.a.x + major.x * u.x + minor.x * y, e.a.y + major.y * u.x + minor.y * y});
    }
}

// Appends the points of one edge; false for an edge that cannot be drawn.
bool edge_points(std::vector<P2>* out, std::vector<P2>* unit, const HatchEdge& e, double tol)
{
    switch (e.kind) {
    case EdgeKind::line:
        out->push_back(e.a);
        out->push_back(e.b);
        return true;
    case EdgeKind::arc: {
        const double r = e.radius;
        if (!(r > 0) || !std::isfinite(r)) {
            return false;
        }
        arc_edge(out, unit, e, {r, 0}, {0, r}, r, tol);
        return true;
    }
    case EdgeKind::ellipse: {
        const double len = std::sqrt(e.b.x * e.b.x + e.b.y * e.b.y);
        if (!(len > 0) || !std::isfinite(len) || !(e.ratio > 0) || !std::isfinite(e.ratio)) {
            return false;
        }
        const P2 minor{-e.b.y * e.ratio, e.b.x * e.ratio};
        arc_edge(out, unit, e, e.b, minor, e.ratio > 1 ? len * e.ratio : len, tol);
        return true;
    }
    case EdgeKind::spline: {
        Bspline fitted{3, {}, {}, {}, false};
        const Bspline* s = &e.spline;
        if (e.spline.ctrl.empty()) {
            if (!fit_spline(&fitted, e.fit, nullptr, nullptr)) {
                return false;
            }
            s = &fitted;
        }
        std::vector<V3> pts;
        if (!flatten_spline(&pts, *s, tol)) {
            return false;
        }
        for (const V3& p : pts) {
            out->push_back({p.x, p.y});
        }
        return true;
    }
    }
    return false;
}

// Whether q lies inside the loop pts[0..n-1], by the parity of the
// crossings of a ray towards +x.
bool inside(const P2* pts, std::size_t n, P2 q)
{
    bool in = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const P2 a = pts[j];
        const P2 b = pts[i];
        if ((a.y > q.y) != (b.y > q.y)) {
            const double x = a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y);
            in = q.x < x ? !in : in;
        }
    }
    return in;
}

// Keeps the loops of w->hatch / w->ends that the style keeps.
void keep_by_style(PlaceWork* w, long style)
{
    if (style != 1 && style != 2) {
        return;
    }
    const long deepest = style == 1 ? 1 : 0;
    const std::vector<P2> all = w->hatch;
    const std::vector<uint32_t> ends = w->ends;
    w->hatch.clear();
    w->ends.clear();
    for (std::size_t i = 0; i < ends.size(); i++) {
        const uint32_t at = i == 0 ? 0 : ends[i - 1];
        long depth = 0;
        for (std::size_t j = 0; j < ends.size(); j++) {
            const uint32_t jat = j == 0 ? 0 : ends[j - 1];
            if (j != i && inside(&all[jat], ends[j] - jat, all[at])) {
                depth++;
            }
        }
        if (depth <= deepest) {
            w->hatch.insert(w->hatch.end(), all.begin() + at, all.begin() + ends[i]);
            w->ends.push_back(static_cast<uint32_t>(w->hatch.size()));
        }
    }
}

}  // namespace

void place_hatch(Regions* out, PlaceWork* w, const Entity& e, const AllOptions& opt, AllStats* st)
{
    const Hatch& h = e.hatch;
    const double tol = opt.tolerance > 0 ? opt.tolerance : default_hatch_tolerance(h);
    w->hatch.clear();
    w->ends.clear();
    std::vector<P2> unit;
    for (const HatchPath& p : h.paths) {
        const std::size_t at = w->hatch.size();
        bool ok = true;
        if (p.polyline) {
            std::size_t n = p.pts.size();
            if (n > 0 && close_outline(&n, p.pts.data(), true)) {
                bulge_loop(&w->path, p.pts.data(), p.bulges.data(), n, tol);
                w->hatch.insert(w->hatch.end(), w->path.begin(), w->path.end());
            }
        } else {
            for (const HatchEdge& edge : p.edges) {
                ok = ok && edge_points(&w->hatch, &unit, edge, tol);
            }
        }
        if (!ok || w->hatch.size() - at < 3) {
            w->hatch.resize(at);  // a path that draws nothing
            continue;
        }
        w->ends.push_back(static_cast<uint32_t>(w->hatch.size()));
    }
    keep_by_style(w, h.style);
    const auto kind = static_cast<int>(OutlineKind::hatch);
    if (w->ends.empty()) {
        first_line(&st->empty, &st->first_empty, e.line);
        return;
    }
    const FillInput in{w->hatch.data(), w->hatch.size(), w->ends.data(), w->ends.size()};
    if (!fill_region(&w->fill, &w->work, in) || w->fill.tris.empty()) {
        first_line(&st->empty, &st->first_empty, e.line);
        return;
    }
    if (!w->fill.stats.simple && w->fill.stats.crossings > 0) {
        first_line(&st->crossing, &st->first_crossing, e.line);
    }
    if (!w->fill.stats.exact) {
        first_line(&st->rounded, &st->first_rounded, e.line);
    }
    Frame f{};
    frame_of(&f, e.extrusion);
    w->world.clear();
    for (const P2& c : w->fill.corners) {
        w->world.push_back(to_world(f, {c.x, c.y, h.elevation}));
    }
    if (add_fill(out, w, e, st)) {
        st->filled[kind] += static_cast<long>(w->ends.size());
    }
}
