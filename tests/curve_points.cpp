// Prints the flattened points of curves described one a line on standard
// input, for tests/interop/curves_check.py to compare with ezdxf:
//
//   circle CX CY R TOL
//   ellipse CX CY MX MY RATIO TOL
//   spline DEGREE PERIODIC TOL NCTRL X Y Z ... NKNOTS K ... NWEIGHTS W ...
//   fit TOL NFIT X Y Z ... NTAN [SX SY SZ EX EY EZ]   (NTAN 0 or 2)
//
// For each line: "ok N" and N lines "X Y Z" (17 significant digits), or
// "fail" where the curve is refused.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/curves.h"
#include "geometry/spline.h"
#include "geometry/spline_fit.h"

namespace {

std::vector<V3> read_points(std::istream& in)
{
    std::size_t n = 0;
    in >> n;
    std::vector<V3> v(n);
    for (V3& p : v) {
        in >> p.x >> p.y >> p.z;
    }
    return v;
}

std::vector<double> read_values(std::istream& in)
{
    std::size_t n = 0;
    in >> n;
    std::vector<double> v(n);
    for (double& x : v) {
        in >> x;
    }
    return v;
}

void print(const std::vector<V3>& pts)
{
    std::printf("ok %zu\n", pts.size());
    for (const V3& p : pts) {
        std::printf("%.17g %.17g %.17g\n", p.x, p.y, p.z);
    }
}

bool run(std::istream& in, const std::string& kind, std::vector<V3>* out)
{
    if (kind == "circle" || kind == "ellipse") {
        P2 c{};
        P2 m{};
        double r = 0;
        double ratio = 1;
        double tol = 0;
        in >> c.x >> c.y;
        if (kind == "circle") {
            in >> r >> tol;
        } else {
            in >> m.x >> m.y >> ratio >> tol;
        }
        std::vector<P2> loop;
        const bool ok = kind == "circle" ? flatten_circle(&loop, c, r, tol)
                                         : flatten_ellipse(&loop, c, m, ratio, tol);
        for (const P2& p : loop) {
            out->push_back({p.x, p.y, 0});
        }
        return ok;
    }
    if (kind == "spline") {
        Bspline s{};
        int periodic = 0;
        double tol = 0;
        in >> s.degree >> periodic >> tol;
        s.periodic = periodic != 0;
        s.ctrl = read_points(in);
        s.knots = read_values(in);
        s.weights = read_values(in);
        return flatten_spline(out, s, tol);
    }
    if (kind == "fit") {
        double tol = 0;
        in >> tol;
        const std::vector<V3> fit = read_points(in);
        const std::vector<V3> tan = read_points(in);
        Bspline s{};
        return fit_spline(&s, fit, tan.size() == 2 ? tan.data() : nullptr,
                          tan.size() == 2 ? &tan[1] : nullptr) &&
               flatten_spline(out, s, tol);
    }
    return false;
}

}  // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        std::vector<V3> pts;
        if (run(in, kind, &pts) && in) {
            print(pts);
        } else {
            std::printf("fail\n");
        }
    }
    return 0;
}
