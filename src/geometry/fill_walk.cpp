// Relinking the pieces of cut loops into rings.
//
// Step 3d of the filler (fill_cross.cpp). Around each point its pieces are
// sorted by angle (exactly: half-plane, then orient) and paired as
// neighbours in that order, so no two pairings cross there; following the
// pairs gives closed walks, cut into simple rings wherever a walk comes back
// to a point it holds. Every point has an even number of pieces (each loop
// enters it as often as it leaves), so every piece is used once.
#include "geometry/fill_walk.h"

#include <algorithm>

#include "geometry/orient.h"

namespace {

// Piece i has two halves: 2i leaves its lo vertex, 2i + 1 its hi vertex.
// The vertex half h leaves.
uint32_t half_from(const std::vector<uint64_t>& pieces, uint32_t h)
{
    return h % 2 == 0 ? static_cast<uint32_t>(pieces[h / 2] >> 32) : static_cast<uint32_t>(pieces[h / 2]);
}

// The vertex half h arrives at.
uint32_t half_to(const std::vector<uint64_t>& pieces, uint32_t h)
{
    return half_from(pieces, h ^ 1U);
}

// The halves by the vertex they leave: vertex v's are (*inc)[first[v] ..
// first[v+1] - 1]; fill is working memory.
void incidences(std::vector<uint32_t>* inc, std::vector<uint32_t>* first_, std::vector<uint32_t>* fill,
                const std::vector<uint64_t>& pieces, size_t nv)
{
    std::vector<uint32_t>& first = *first_;
    first.assign(nv + 1, 0);
    for (const uint64_t pc : pieces) {
        ++first[(pc >> 32) + 1];
        ++first[static_cast<uint32_t>(pc) + 1];
    }
    for (size_t v = 0; v < nv; ++v) {
        first[v + 1] += first[v];
    }
    inc->resize(first[nv]);
    fill->assign(first.begin(), first.end() - 1);
    for (size_t i = 0; i < pieces.size(); ++i) {
        (*inc)[(*fill)[pieces[i] >> 32]++] = static_cast<uint32_t>(i * 2);
        (*inc)[(*fill)[static_cast<uint32_t>(pieces[i])]++] = static_cast<uint32_t>(i * 2 + 1);
    }
}

// Each vertex's halves sorted by angle around it, counter-clockwise from
// the ray to the right: the upper half-plane first, then orient.
void sort_around(std::vector<uint32_t>* inc, const Ring& g, const std::vector<uint32_t>& first,
                 const std::vector<uint64_t>& pieces, uint32_t base, size_t nv)
{
    for (size_t v = 0; v < nv; ++v) {
        const P2 c = at(g, base + static_cast<uint32_t>(v));
        std::sort(inc->begin() + first[v], inc->begin() + first[v + 1], [&](uint32_t i, uint32_t j) {
            const P2 a = at(g, base + half_to(pieces, i));
            const P2 b = at(g, base + half_to(pieces, j));
            const bool la = a.y < c.y || (a.y == c.y && a.x < c.x);
            const bool lb = b.y < c.y || (b.y == c.y && b.x < c.x);
            if (la != lb) {
                return lb;
            }
            return orient(c, a, b) > 0;
        });
    }
}

// A walk along the pieces: stack holds its open part, onstack[v] the
// position of vertex v in it (fill_none when not there); the rings it
// closes go into starts, made of new nodes copying the vertices' nodes
// from base on.
struct Walk {
    Ring* g;
    std::vector<uint32_t>* starts;
    std::vector<uint32_t>& onstack;
    std::vector<uint64_t>& stack;
    uint32_t base;
};

void walk_push(Walk* k, uint32_t v)
{
    k->onstack[v] = static_cast<uint32_t>(k->stack.size());
    k->stack.push_back(v);
}

// The ring of stack[from_pos..], taken off the stack; kept when it has 3
// nodes or more (two are a piece there and back, no area).
void walk_ring(Walk* k, size_t from_pos)
{
    Ring* g = k->g;
    uint32_t head = fill_none;
    uint32_t prev = fill_none;
    for (size_t i = from_pos; i < k->stack.size(); ++i) {
        const auto v = static_cast<uint32_t>(k->stack[i]);
        k->onstack[v] = fill_none;
        const uint32_t n = add_node(g, at(*g, k->base + v), g->n[k->base + v].id);
        if (prev == fill_none) {
            head = n;
        } else {
            g->n[prev].next = n;
            g->n[n].prev = prev;
        }
        prev = n;
    }
    g->n[prev].next = head;
    g->n[head].prev = prev;
    if (k->stack.size() - from_pos >= 3) {
        k->starts->push_back(head);
    }
    k->stack.resize(from_pos);
}

}  // namespace

void walk_pieces(Ring* g, std::vector<uint32_t>* starts, FillWork* w, uint32_t base, size_t nv)
{
    const std::vector<uint64_t>& pieces = w->pairs;
    std::vector<uint32_t>& first = w->e;
    std::vector<uint32_t>& inc = w->f;
    incidences(&inc, &first, &w->d, pieces, nv);
    sort_around(&inc, *g, first, pieces, base, nv);
    // slot[h]: where half h sits in its vertex's list.
    std::vector<uint32_t>& slot = w->d;
    slot.assign(pieces.size() * 2, 0);
    for (size_t i = 0; i < inc.size(); ++i) {
        slot[inc[i]] = static_cast<uint32_t>(i);
    }
    // Walks along the pairing, cut into simple rings where they come back
    // to a point they hold.
    std::vector<uint32_t>& used = w->c;
    used.assign(pieces.size(), 0);
    Walk k{g, starts, w->b, w->keys, base};
    k.onstack.assign(nv, fill_none);
    k.stack.clear();
    starts->clear();
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (used[i] != 0) {
            continue;
        }
        auto h = static_cast<uint32_t>(i * 2);
        walk_push(&k, half_from(pieces, h));
        for (;;) {
            used[h / 2] = 1;
            const uint32_t v = half_to(pieces, h);
            if (k.onstack[v] != fill_none) {
                walk_ring(&k, k.onstack[v]);  // back at v: the loop since v is a ring
            }
            walk_push(&k, v);
            // The half leaving v by the same piece is h ^ 1; its partner in
            // v's angular order leaves v next. Every vertex has an even count.
            const uint32_t s = slot[h ^ 1U] - first[v];
            const uint32_t count = first[v + 1] - first[v];
            const uint32_t partner = inc[first[v] + ((s ^ 1U) < count ? (s ^ 1U) : s)];
            if (used[partner / 2] != 0) {
                break;
            }
            h = partner;
        }
        for (const uint64_t v : k.stack) {
            k.onstack[v] = fill_none;
        }
        k.stack.clear();
    }
}
