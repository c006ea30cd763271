#include "dxf/all_reader.h"

#include <string>

#include "io/run_error.h"

void count_passed(AllReader* r, std::string_view name)
{
    for (KindCount& k : r->passed) {
        if (k.name == name) {
            k.count++;
            return;
        }
    }
    r->passed.push_back({std::string(name), 1});
}

void all_start(AllReader* r, Input* in)
{
    groups_open(&r->gs, in);
    r->passed.clear();
    r->blocks = Blocks{};
    Group g;
    bool section = false;  // the group before was 0 SECTION
    bool any = false;      // a section has begun
    // Every drawing begins with a section: a text without one, or that is
    // no groups at all before one, is no drawing cut short but none.
    const auto none = [in] {
        return RunError{std::string("'") + in->name + "' is not a DXF drawing: it has no ENTITIES section"};
    };
    for (;;) {
        try {
            if (!group_next(&r->gs, &g)) {
                break;
            }
        } catch (const RunError&) {
            if (!any) {
                throw none();
            }
            throw;
        }
        if (section && g.code == 2 && group_name(g) == "ENTITIES") {
            return;
        }
        if (section && g.code == 2 && group_name(g) == "BLOCKS") {
            read_blocks(r);
            section = false;
            continue;
        }
        section = g.code == 0 && group_name(g) == "SECTION";
        any = any || section;
    }
    if (!any) {
        throw none();
    }
    throw RunError{"Unexpected end of input: no ENTITIES section"};
}

bool all_next(AllReader* r, Entity* e)
{
    Group g;
    for (;;) {
        if (!group_next(&r->gs, &g)) {
            throw RunError{"Unexpected end of input: the ENTITIES section has no ENDSEC"};
        }
        if (g.code != 0) {
            continue;  // the section's own groups, or a stray group
        }
        const std::string_view name = group_name(g);
        if (name == "ENDSEC") {
            return false;
        }
        EntityReader read = reader_of(name);
        if (read == nullptr) {
            // SEQEND closes the attributes of an INSERT: no entity of its own.
            if (name != "SEQEND") {
                count_passed(r, name);
            }
            skip_entity(&r->gs);
            continue;
        }
        start_entity(e, g.line);
        read(e, &r->gs);
        return true;
    }
}
