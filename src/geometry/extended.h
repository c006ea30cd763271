// The expressions that the vector arithmetic evaluates in the 80-bit
// extended format, as namespace ext: the only way the rest of the code
// reaches that format.
//
// Two implementations give the same bits:
//   * extended_x87.h computes in long double, where long double is the x87
//     80-bit format (x86 with GCC or Clang, whose x87 runs with a 64-bit
//     precision control);
//   * extended_portable.h computes with integers and works everywhere
//     (aarch64, where long double has 113 bits; MSVC, where it is double).
// The portable one is chosen wherever long double is not the x87 format, and
// on request (TRIFILL_PORTABLE_EXT) so that it is tested on x86 as well.
#pragma once

#include <cfloat>

#if !defined(TRIFILL_PORTABLE_EXT) && LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#include "geometry/extended_x87.h"
namespace ext = x87_ext;
#else
#include "geometry/extended_portable.h"
namespace ext = portable_ext;
#endif
