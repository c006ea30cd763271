// Prints where block points go through a chain of INSERTs, for
// tests/interop/place_check.py to compare with ezdxf. Each input line:
//
//   K  (BX BY BZ  AX AY AZ  SX SY SZ  ROT  EX EY EZ  COLS ROWS CGAP RGAP  COL ROW) x K
//   N  (X Y Z) x N
//
// the outermost INSERT first. Prints "ok DET COLS ROWS" (the composed
// determinant, the innermost INSERT's grid) and N lines "X Y Z", or "fail".
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "geometry/place.h"

namespace {

bool read_insert(std::istream& in, Insert* ins, int* col, int* row)
{
    in >> ins->base.x >> ins->base.y >> ins->base.z >> ins->at.x >> ins->at.y >> ins->at.z >>
        ins->scale.x >> ins->scale.y >> ins->scale.z >> ins->rotation >> ins->extrusion.x >>
        ins->extrusion.y >> ins->extrusion.z >> ins->cols >> ins->rows >> ins->col_gap >>
        ins->row_gap;
    int c = 0;
    int r = 0;
    in >> c >> r;
    *col = c;
    *row = r;
    return static_cast<bool>(in);
}

bool run(std::istream& in)
{
    int k = 0;
    in >> k;
    Affine t{};
    identity(&t);
    int cols = 1;
    int rows = 1;
    for (int i = 0; i < k; ++i) {
        Insert ins{};
        int col = 0;
        int row = 0;
        Affine m{};
        if (!read_insert(in, &ins, &col, &row) || !insert_transform(&m, ins, col, row)) {
            return false;
        }
        insert_grid(&cols, &rows, ins);
        compose(&t, t, m);
    }
    int n = 0;
    in >> n;
    if (!in) {
        return false;
    }
    std::printf("ok %.17g %d %d\n", det(t), cols, rows);
    for (int i = 0; i < n; ++i) {
        V3 p{};
        in >> p.x >> p.y >> p.z;
        const V3 w = apply(t, p);
        std::printf("%.17g %.17g %.17g\n", w.x, w.y, w.z);
    }
    return static_cast<bool>(in);
}

}  // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        if (!run(in)) {
            std::printf("fail\n");
        }
    }
    return 0;
}
