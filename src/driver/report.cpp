/*
 * Turns the merged counts of a finished or broken-off run into lines of English. report_lines
 * tests the conditions in a fixed order and appends one line for each that holds, so a run with
 * nothing to tell adds none; the static helpers build the fragments it joins. print_report then
 * passes the lines one by one to note. The Report is only read here.
 */
#include "driver/report.h"

#include <cstdio>

// " (line 12)", " (lines 12, 40, 77)" or " (lines 12, 40, 77, ...)" when
// there are more; nothing where the lines are not known (an input that
// cannot be read again, as standard input).
static std::string where(const Lines& l)
{
    // A first entry of 0 marks the lines as unknown even when count is positive, so the message
    // keeps its number and loses only the places.
    if (l.count == 0 || l.line[0] == 0) {
        return "";
    }
    std::string s = l.count == 1 ? " (line " : " (lines ";
    // count can exceed the stored lines; the clamp keeps the loop inside the array.
    const long shown = l.count < Cases::shown ? l.count : Cases::shown;
    for (long i = 0; i < shown; i++) {
        if (i > 0) {
            s += ", ";
        }
        s += std::to_string(l.line[i]);
    }
    if (l.count > shown) {
        s += ", ...";
    }
    return s + ")";
}

// Callers put the verb into both forms so that it agrees: 1 gives "1 polyline is", 0 and 2 give
// "polylines are".
static std::string plural(long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The entities of outline kinds that were passed over, "23 LWPOLYLINE, 4
// CIRCLE", or empty.
static std::string passed_over(const Census& k)
{
    std::string s;
    for (int i = 0; i < outline_kind_count; i++) {
        if (k.kind[i] > 0) {
            // kind and outline_kinds share the index i.
            s += (s.empty() ? "" : ", ") + std::to_string(k.kind[i]) + " " + outline_kinds[i];
        }
    }
    return s;
}

// Why a finished run wrote no face, or faces of no area only.
static std::string nothing_filled(const Report& r)
{
    const char* plane = r.dimension_code == 30 ? "XZ" : "XY";
    const char* other = r.dimension_code == 30 ? "with xy" : "without xy";
    std::string s = r.faces == 0 ? "no face written: " : "no area filled: ";
    if (r.polylines == 0) {
        return s + "the ENTITIES section holds no POLYLINE";
    }
    const bool one = r.polylines == 1;
    const std::string all = one ? "the polyline" : "all " + std::to_string(r.polylines) + " polylines";
    // With 5 polylines, 3 flat and 2 too short, neither single cause covers all 5, but 3 + 2 does,
    // so the mixed wording is taken.
    if (r.flat.count == r.polylines) {
        s += all + (one ? " is" : " are") + " flat in the " + plane + " plane";
    } else if (r.few == r.polylines) {
        return s + all + (one ? " has" : " have") + " fewer than three vertices";
    } else if (r.flat.count + r.few == r.polylines) {
        s += all + (one ? " is" : " are") + " flat in the " + plane + " plane or of fewer than three vertices";
    } else {
        return s + "no face could be cut from " + plural(r.polylines, "polyline", "polylines");
    }
    // Only the flat cases get here: the others have returned, since the hint concerns what the
    // other plane would give.
    if (r.looked) {
        s += std::string("; ") + other + (one ? " it gives " : " they give ") +
             (r.other_faces > 0 ? "faces" : "none either");
    }
    return s;
}

void report_lines(std::vector<std::string>* lines, const Report& r)
{
    const char* plane = r.dimension_code == 30 ? "XZ" : "XY";
    // At least one flat polyline, and the rest too short: the summary then covers the flat ones,
    // and their own line below is left out.
    const bool all_flat = r.polylines > 0 && r.flat.count > 0 && r.flat.count + r.few == r.polylines;
    // An unfinished run gets no summary, as its counts cover only part of the section.
    if (r.finished && (r.faces == 0 || all_flat)) {
        lines->push_back(nothing_filled(r));
    }
    if (r.looked) {
        const std::string over = passed_over(r.census);
        if (!over.empty()) {
            lines->push_back("passed over, as only POLYLINE entities are filled: " + over);
        }
    }
    if (!all_flat && r.flat.count > 0) {
        lines->push_back(plural(r.flat.count, "polyline is", "polylines are") + " flat in the " + plane +
                         " plane: nothing to fill" + where(r.flat));
    }
    if (r.partial.count > 0) {
        lines->push_back(plural(r.partial.count, "polyline", "polylines") + " cut only partly, " +
                         plural(r.dropped, "vertex", "vertices") + " dropped" + where(r.partial));
    }
    if (r.overlap.count > 0) {
        lines->push_back(plural(r.overlap.count, "polyline gives", "polylines give") +
                         " faces that overlap or leave the outline, as where an outline crosses itself" +
                         where(r.overlap));
    }
    if (r.meshes.count > 0) {
        lines->push_back(plural(r.meshes.count, "mesh polyline", "mesh polylines") + " (flag 16 or 64) " +
                         (r.meshes.count == 1 ? "was" : "were") + " cut as outlines, not as meshes" +
                         where(r.meshes));
    }
    // Without a SEQEND the vertex count is only a lower bound, hence "at least".
    if (r.limit) {
        lines->push_back("the POLYLINE at line " + std::to_string(r.limit_line) + " has " +
                         (r.limit_ended ? "" : "at least ") + std::to_string(r.limit_vertices) +
                         " vertices; at most " + std::to_string(max_vertices) + " are read" +
                         (r.limit_ended ? "" : " (no SEQEND follows)"));
    }
}

void print_report(const Notes* n, const Report& r)
{
    std::vector<std::string> lines;
    report_lines(&lines, r);
    for (const std::string& l : lines) {
        note(n, l);
    }
}
