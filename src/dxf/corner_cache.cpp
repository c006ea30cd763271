#include "dxf/corner_cache.h"

#include <bit>
#include <cstring>

#include "dxf/format.h"

static_assert(max_coord_text == 47, "max_corner_text counts the longest number text");

void corner_cache_clear(CornerCache* c)
{
    for (CornerCache::Entry& x : c->e) {
        x.len = 0;
    }
}

// One group: the code line (two digits and CR LF), the value line.
static std::size_t put_group(char* out, char code, float value)
{
    out[0] = code;
    out[1] = '0';
    out[2] = '\r';
    out[3] = '\n';
    std::size_t n = 4 + format_coord(out + 4, value);
    out[n++] = '\r';
    out[n++] = '\n';
    return n;
}

// A corner not in the table: its lines are written, and kept when short
// enough. Out of line, so that a hit does not pay for the registers a miss
// needs.
[[gnu::noinline]] static std::size_t corner_miss(CornerCache::Entry* x, char* out, const Vector* v,
                                                 std::size_t* at_y, std::size_t* at_z)
{
    std::size_t n = put_group(out, '1', v->x);
    *at_y = n;
    n += put_group(out + n, '2', v->y);
    *at_z = n;
    n += put_group(out + n, '3', v->z);
    if (n <= CornerCache::text_size) {
        std::memcpy(x->text, out, CornerCache::text_size);
        x->x = std::bit_cast<uint32_t>(v->x);
        x->y = std::bit_cast<uint32_t>(v->y);
        x->z = std::bit_cast<uint32_t>(v->z);
        x->len = static_cast<uint8_t>(n);
        x->at_y = static_cast<uint8_t>(*at_y);
        x->at_z = static_cast<uint8_t>(*at_z);
    }
    return n;
}

std::size_t put_corner(CornerCache* c, char* out, int i, const Vector* v)
{
    const auto bx = std::bit_cast<uint32_t>(v->x);
    const auto by = std::bit_cast<uint32_t>(v->y);
    const auto bz = std::bit_cast<uint32_t>(v->z);
    // Fibonacci hashing of the mixed bits: the top six bits of the product
    // spread nearby corners over the table.
    CornerCache::Entry& x = c->e[((bx ^ (by * 0x85EBCA77U) ^ (bz * 0xC2B2AE3DU)) * 2654435761U) >> 26];
    std::size_t n = 0;
    std::size_t at_y = 0;
    std::size_t at_z = 0;
    if (x.len != 0 && x.x == bx && x.y == by && x.z == bz) {
        std::memcpy(out, x.text, CornerCache::text_size);  // out holds max_corner_text bytes
        n = x.len;
        at_y = x.at_y;
        at_z = x.at_z;
    } else {
        n = corner_miss(&x, out, v, &at_y, &at_z);
    }
    // The codes' second digits: 10, 20, 30 become 1i, 2i, 3i.
    const auto d = static_cast<char>('0' + i);
    out[1] = d;
    out[at_y + 1] = d;
    out[at_z + 1] = d;
    return n;
}
