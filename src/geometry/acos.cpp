// The angle must be float(acos(double(x))) with the double as x86-64 glibc
// gives it, correctly rounded for every float x in (-1, 1) (checked over all
// of them by tools/acos_compare.sh). Other libraries can differ from it in
// the double's last bits, and a 32-bit x87 build hands back the unrounded
// extended result; both only matter where the double lies next to a point
// halfway between two floats, and there are few such x.
//
// So: take the platform's double; if it lies more than 32 units in its last
// place from every float halfway point, any library within 32 units of the
// correct double (every library in use is within 1 or 2) rounds to the same
// float, and it is the result. Otherwise the correct double lies within 64
// units of a halfway point, and x is one of the 84 rows of the table, which
// holds the answer.
//
// Worked number: x = 1.5893255e-08 (bits 328885A3). The correct double is
// 1.5707963109016418 (bits 3FF921FB50000000), exactly halfway between the
// floats 3FC90FDA and 3FC90FDB, and goes to the even one, 3FC90FDA; the x87's
// extended result lies a little above halfway and would give 3FC90FDB.
#include "geometry/acos.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "geometry/acos_hard.h"

float acos_rounded(float x)
{
    // bit_cast makes a 32-bit x87 build round the result to double.
    const auto d = std::bit_cast<uint64_t>(std::acos(static_cast<double>(x)));
    // The 29 bits below a float's last place; halfway is 2^28.
    const auto low = static_cast<int64_t>(d & 0x1FFFFFFFU);
    const int64_t half = int64_t{1} << 28;
    if (low - half <= 32 && half - low <= 32) {
        const auto xb = std::bit_cast<uint32_t>(x);
        const auto* row = std::lower_bound(std::begin(acos_hard), std::end(acos_hard), xb,
                                           [](const AcosHard& h, uint32_t v) { return h.x < v; });
        if (row != std::end(acos_hard) && row->x == xb) {
            return std::bit_cast<float>(row->angle);
        }
    }
    return static_cast<float>(std::bit_cast<double>(d));
}
