#include "geometry/arc.h"

#include <cmath>

namespace {

constexpr double floor_tol = 1.0 / (1 << 24);
constexpr int max_levels = 13;

// The midpoint of the counterclockwise arc from a to b.
P2 middle(P2 a, P2 b)
{
    const double cross = a.x * b.y - a.y * b.x;
    const double sx = a.x + b.x;
    const double sy = a.y + b.y;
    const double len = std::sqrt(sx * sx + sy * sy);
    if (len == 0 || (cross == 0 && a.x * b.x + a.y * b.y < 0)) {
        return {-a.y, a.x};  // half a turn: a quarter turn on from a
    }
    const double k = cross >= 0 ? 1 / len : -1 / len;
    return {sx * k, sy * k};
}

// Whether the counterclockwise arc from a to b spans more than 90 degrees.
bool wide(P2 a, P2 b)
{
    const double cross = a.x * b.y - a.y * b.x;
    const double dot = a.x * b.x + a.y * b.y;
    return cross < 0 || dot < 0;
}

}  // namespace

void flatten_unit_arc(std::vector<P2>* out, P2 u0, P2 u1, bool full, double tol)
{
    if (!(tol >= floor_tol)) {
        tol = floor_tol;
    }
    std::vector<P2> pts;
    if (full) {
        const P2 q{-u0.y, u0.x};
        pts = {u0, q, {-u0.x, -u0.y}, {-q.x, -q.y}, u0};
    } else {
        pts = {u0, u1};
        // Pieces of at most 90 degrees: at most three halvings.
        for (int round = 0; round < 3; round++) {
            std::vector<P2> next{pts[0]};
            for (std::size_t i = 1; i < pts.size(); i++) {
                if (wide(pts[i - 1], pts[i])) {
                    next.push_back(middle(pts[i - 1], pts[i]));
                }
                next.push_back(pts[i]);
            }
            pts.swap(next);
        }
    }
    for (int level = 0; level < max_levels; level++) {
        double worst = 0;
        for (std::size_t i = 1; i < pts.size(); i++) {
            const double sx = pts[i - 1].x + pts[i].x;
            const double sy = pts[i - 1].y + pts[i].y;
            const double sag = 1 - std::sqrt(sx * sx + sy * sy) / 2;
            worst = sag > worst ? sag : worst;
        }
        if (worst <= tol) {
            break;
        }
        std::vector<P2> next{pts[0]};
        for (std::size_t i = 1; i < pts.size(); i++) {
            next.push_back(middle(pts[i - 1], pts[i]));
            next.push_back(pts[i]);
        }
        pts.swap(next);
    }
    out->insert(out->end(), pts.begin(), pts.end());
}
