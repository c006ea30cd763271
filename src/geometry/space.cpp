#include "geometry/space.h"

#include <cmath>

namespace {

V3 cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// a scaled to length 1; false when it has no direction.
bool unit(V3* out, V3 a)
{
    const double len = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (!(len > 0) || !std::isfinite(len)) {
        return false;
    }
    *out = {a.x / len, a.y / len, a.z / len};
    return true;
}

}  // namespace

bool frame_of(Frame* f, V3 extrusion)
{
    *f = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    V3 z{};
    if (!unit(&z, extrusion)) {
        return false;
    }
    // The extrusion (0, 0, 1) gives the world frame exactly: X = (0,1,0) x
    // (0,0,1) = (1,0,0) with no rounding on the way.
    constexpr double near = 1.0 / 64;
    const V3 helper = std::fabs(z.x) < near && std::fabs(z.y) < near ? V3{0, 1, 0} : V3{0, 0, 1};
    V3 x{};
    V3 y{};
    if (!unit(&x, cross(helper, z)) || !unit(&y, cross(z, x))) {
        return false;
    }
    *f = {x, y, z};
    return true;
}

V3 to_world(const Frame& f, V3 p)
{
    return {p.x * f.ax.x + p.y * f.ay.x + p.z * f.az.x,
            p.x * f.ax.y + p.y * f.ay.y + p.z * f.az.y,
            p.x * f.ax.z + p.y * f.ay.z + p.z * f.az.z};
}

V3 to_frame(const Frame& f, V3 w)
{
    return {w.x * f.ax.x + w.y * f.ax.y + w.z * f.ax.z,
            w.x * f.ay.x + w.y * f.ay.y + w.z * f.ay.z,
            w.x * f.az.x + w.y * f.az.y + w.z * f.az.z};
}
