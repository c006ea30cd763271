// The entity stage of the full-precision mode: what each reader takes from
// its entity, what is passed over, and the faults, at every refill size.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "dxf/all_reader.h"
#include "io/run_error.h"

namespace {

// Sizes for Input::chunk. The small ones make refills fall inside group codes and values, so a
// reader that kept a pointer into the buffer across a refill, or took a cut line for a whole one,
// would give a different text from the first size.
const std::size_t chunks[] = {Input::block_size, 1, 3, 7};

// The stream's default format gives six significant digits and no trailing zeros: 7.0 prints as 7
// and a full turn as 6.28319. The expected strings are written to that format, so a change of
// precision here breaks them.
std::string show_point(double x, double y)
{
    std::ostringstream o;
    o << '(' << x << ',' << y << ')';
    return o.str();
}

std::string show_point(const V3& p)
{
    std::ostringstream o;
    o << '(' << p.x << ',' << p.y << ',' << p.z << ')';
    return o.str();
}

// Prints a 3D polyline as bare points and returns early; the two planar kinds go on to show the
// elevation, the extrusion and the bulges that place and shape their 2D points.
void show_outline(std::ostringstream* o, const Outline& ol)
{
    // Indexed by the number of the OutlineKind, so the names must stand in the order of its
    // enumerators. A kind added there needs a name here, or the index runs past the array.
    static const char* const kinds[] = {"LWPOLYLINE", "POLYLINE2D", "POLYLINE3D"};
    *o << ' ' << kinds[static_cast<int>(ol.kind)] << (ol.closed_flag ? " closed" : " open");
    if (ol.kind == OutlineKind::polyline3d) {
        for (const V3& p : ol.pts3) {
            *o << ' ' << show_point(p);
        }
        return;
    }
    *o << " elev " << ol.elevation << " extr " << show_point(ol.extrusion);
    // One index walks both pts and bulges, so the reader must keep a bulge for each vertex, 0
    // where the edge is straight; a shorter bulges would be read out of range.
    for (std::size_t i = 0; i < ol.pts.size(); i++) {
        *o << ' ' << show_point(ol.pts[i].x, ol.pts[i].y);
        // The bulge is printed straight after its own vertex and left out when 0: in (0,0)b0.5
        // (4,0) the arc starts at (0,0). This shows at which vertex group 42 ended up.
        if (ol.bulges[i] != 0) {
            *o << "b" << ol.bulges[i];
        }
    }
}

// Prints the vertices first and then each face as a bracketed list of indexes into them. The
// indexes count from 0 while the file's count from 1, so a polyface record with 71, 72, 73 of 1,
// 3, -4 shows as [0 2 3].
void show_mesh(std::ostringstream* o, const Mesh& m)
{
    *o << (m.kind == MeshKind::polyface ? " polyface" : " polygon mesh");
    for (const V3& p : m.verts) {
        *o << ' ' << show_point(p);
    }
    // For a polygon mesh of M x N vertices the expected order is (m,n), (m,n+1), (m+1,n+1),
    // (m+1,n), with vertex (m,n) at index m * N + n. In the 3 x 2 mesh the second face has m = 1,
    // n = 0 and so prints as [2 3 5 4]. In a closed direction the index wraps: the 2 x 2 mesh with
    // m = 0, n = 1 gives [1 0 2 3].
    for (const MeshFace& f : m.faces) {
        *o << " [";
        // Just the first n entries of v are corners, so a triangle prints three numbers and
        // whatever is in the fourth place is not shown.
        for (int k = 0; k < f.n; k++) {
            *o << (k > 0 ? " " : "") << f.v[k];
        }
        *o << ']';
        // A bit mask in which bit k stands for the edge that starts at corner k. A minus on the
        // second corner gives h2 (bit 1), and one on the third gives h4 (bit 2).
        if (f.hidden != 0) {
            *o << "h" << f.hidden;
        }
    }
    // Counts faces that were dropped instead of stored. In the polyface case one face names vertex
    // 9 of four and another has two corners, hence bad 2; a polygon mesh short of vertices counts
    // as a single bad face.
    if (m.bad_faces > 0) {
        *o << " bad " << m.bad_faces;
    }
}

// Knots, control points and fit points are printed in full, but the weights as a count: three
// groups 41 show as weights 3.
void show_spline(std::ostringstream* o, const Curve& c)
{
    *o << " flags " << c.flags << " degree " << c.spline.degree << " knots";
    for (const double k : c.spline.knots) {
        *o << ' ' << k;
    }
    for (const V3& p : c.spline.ctrl) {
        *o << ' ' << show_point(p);
    }
    *o << " weights " << c.spline.weights.size() << " fit";
    for (const V3& p : c.fit) {
        *o << ' ' << show_point(p);
    }
    // The tangents are shown as a pair, so a spline that gives just one of them prints as if it
    // had none.
    if (c.have_start_tangent && c.have_end_tangent) {
        *o << " tangents " << show_point(c.start_tangent) << ' ' << show_point(c.end_tangent);
    }
}

// Circle, arc and ellipse share one format with the same fields, which also makes the defaults
// visible: a circle prints major (1,0,0) and ratio 1 though its entity has no such groups. The
// extrusion comes from the entity's common part, and the centre is printed untransformed.
void show_curve(std::ostringstream* o, const Entity& e)
{
    // Indexed by the number of the CurveKind, under the same rule of order as the outline names.
    static const char* const curves[] = {"circle", "arc", "ellipse", "spline"};
    const Curve& c = e.curve;
    *o << ' ' << curves[static_cast<int>(c.kind)];
    if (c.kind == CurveKind::spline) {
        show_spline(o, c);
    } else {
        *o << ' ' << show_point(c.centre) << " r " << c.radius << " major " << show_point(c.major) << " ratio "
           << c.ratio << " from " << c.start << " to " << c.end << " extr " << show_point(e.extrusion);
    }
}

// The extrusion printed is the one inside the insert's placement, not the entity's common one as
// for curves and hatches. The tests therefore also show that the reader has carried it over to the
// place where it is read here.
void show_insert(std::ostringstream* o, const Entity& e)
{
    const Insert& a = e.insert.at;
    *o << " insert " << e.insert.block << " at " << show_point(a.at) << " scale " << show_point(a.scale) << " rot "
       << a.rotation << " grid " << a.cols << 'x' << a.rows << " gaps " << a.col_gap << ',' << a.row_gap << " extr "
       << show_point(a.extrusion);
}

// Each path is reduced to the size of the list it uses: points for a polyline path, edges
// otherwise. A hatch without paths ends at the word "paths", as the last two entities of
// NothingCarriesOver do.
void show_hatch(std::ostringstream* o, const Entity& e)
{
    const Hatch& h = e.hatch;
    *o << " hatch style " << h.style << " elev " << h.elevation << " extr " << show_point(e.extrusion) << " paths";
    for (const HatchPath& p : h.paths) {
        *o << ' ' << (p.polyline ? p.pts.size() : p.edges.size()) << (p.polyline ? " points" : " edges");
    }
}

// Prints every corner in c, so a triangle appears with its third corner repeated. No extrusion is
// shown because the corners are world points by now: in a SOLID with extrusion (0,0,-1) the file's
// corner (1,0) prints as (-1,0,0).
void show_face(std::ostringstream* o, const Entity& e)
{
    *o << " face";
    for (const V3& p : e.face.c) {
        *o << ' ' << show_point(p);
    }
    // The mask as held in the face; group 70 with 5 shows as h5, which marks the first and third
    // edges.
    if (e.face.hidden != 0) {
        *o << " h" << e.face.hidden;
    }
}

// One entity as text: kind, layer, colour, line, then what it holds.
std::string show(const Entity& e)
{
    std::ostringstream o;
    // A colour of -1 means that none was set and prints nothing. The test is >= 0 and not > 0
    // because 0 (by block) is a real value that has to show.
    o << "line " << e.line << " layer " << e.layer << (e.colour >= 0 ? " colour " + std::to_string(e.colour) : "");
    // Reads just the part that e.what names. An entity of a kind without a branch here would print
    // its line, layer and colour alone, so a new kind needs a branch.
    if (e.what == EntityWhat::outline) {
        show_outline(&o, e.outline);
    } else if (e.what == EntityWhat::mesh) {
        show_mesh(&o, e.mesh);
    } else if (e.what == EntityWhat::curve) {
        show_curve(&o, e);
    } else if (e.what == EntityWhat::insert) {
        show_insert(&o, e);
    } else if (e.what == EntityWhat::hatch) {
        show_hatch(&o, e);
    } else if (e.what == EntityWhat::face) {
        show_face(&o, e);
    }
    return o.str();
}

// Every entity read, then the kinds passed over; or the failure's message.
std::string read(const std::string& text, std::size_t chunk)
{
    auto in = std::make_unique<Input>();
    // No file name is given here, which is why the message about a text that is no drawing quotes
    // an empty name, ''. The input gets a pointer and a length; text is the caller's string and
    // outlives the reader.
    input_open_memory(in.get(), text.data(), text.size());
    // Set before all_start, so that the search for the ENTITIES section runs at this refill size
    // as well as the entities after it.
    in->chunk = chunk;
    auto r = std::make_unique<AllReader>();
    auto e = std::make_unique<Entity>();
    std::string s;
    try {
        // Inside the try along with the loop, so a failure to start turns into the returned text
        // in the same way as a fault in an entity.
        all_start(r.get(), in.get());
        // One Entity serves for the whole input, and each call overwrites it. It has to be turned
        // into text before the next call.
        while (all_next(r.get(), e.get())) {
            s += s.empty() ? "" : "; ";
            s += show(*e);
        }
        // Reached once the section has ended without a fault, when the counts are complete. They
        // come in the order in which the kinds were first met: LINE, ATTRIB, TEXT give " | 2 LINE
        // | 1 ATTRIB | 1 TEXT", the second LINE adding to the first entry.
        for (const KindCount& k : r->passed) {
            s += " | " + std::to_string(k.count) + " " + k.name;
        }
    } catch (const RunError& ex) {
        // Entities read before the fault stay in the result, with the message after them, so a
        // test can tell a late failure from an early one.
        s += (s.empty() ? "" : "; ") + ex.message;
    }
    return s;
}

const std::string head = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
const std::string tail = "0\nENDSEC\n0\nEOF\n";

// Shared by two tests that use body differently: Readers puts it between head and tail, while
// Section hands it over as the entire input.
struct EntityCase {
    const char* what;
    std::string body;  // the entities between head and tail
    std::string want;
};

// Each case states the whole text that read must return, so an extra entity, a wrong default or a
// stray passed-over kind fails it as surely as a wrong value.
TEST(AllEntities, Readers)
{
    const EntityCase cases[] = {
        {"an LWPOLYLINE as a current writer puts it: handle, subclasses, bulge after its vertex",
         "0\nLWPOLYLINE\n5\n2F\n330\n1F\n100\nAcDbEntity\n8\nSite Plan\n62\n3\n100\nAcDbPolyline\n90\n3\n70\n1\n"
         "43\n0.0\n38\n2.5\n10\n0\n20\n0\n42\n0.5\n10\n4\n20\n0\n40\n1\n41\n1\n10\n4\n20\n3\n"
         "210\n0\n220\n-1\n230\n0\n",
         "line 15 layer Site Plan colour 3 LWPOLYLINE closed elev 2.5 extr (0,-1,0) (0,0)b0.5 (4,0) (4,3)"},
        {"an LWPOLYLINE with no layer, open, world extrusion",
         "0\nLWPOLYLINE\n90\n2\n10\n1\n20\n2\n10\n3\n20\n4\n",
         "line 15 layer 0 LWPOLYLINE open elev 0 extr (0,0,1) (1,2) (3,4)"},
        {"a 2D POLYLINE at its elevation, a bulge on a vertex, the Z of its vertices not used",
         "0\nPOLYLINE\n8\nWALLS\n66\n1\n10\n0\n20\n0\n30\n7\n70\n1\n"
         "0\nVERTEX\n8\nWALLS\n10\n1\n20\n2\n30\n99\n42\n-1\n0\nVERTEX\n8\nWALLS\n10\n5\n20\n2\n0\nSEQEND\n8\nWALLS\n",
         "line 15 layer WALLS POLYLINE2D closed elev 7 extr (0,0,1) (1,2)b-1 (5,2)"},
        {"a 2D POLYLINE without group 30 takes the first vertex's Z as elevation",
         "0\nPOLYLINE\n66\n1\n0\nVERTEX\n10\n1\n20\n2\n30\n4\n0\nVERTEX\n10\n2\n20\n2\n30\n9\n0\nSEQEND\n",
         "line 15 layer 0 POLYLINE2D open elev 4 extr (0,0,1) (1,2) (2,2)"},
        {"the frame of a spline fit (vertex flag 16) is no part of the outline",
         "0\nPOLYLINE\n70\n5\n0\nVERTEX\n10\n1\n20\n1\n70\n16\n0\nVERTEX\n10\n2\n20\n2\n70\n8\n0\nSEQEND\n",
         "line 15 layer 0 POLYLINE2D closed elev 0 extr (0,0,1) (2,2)"},
        {"a 3D POLYLINE: world points",
         "0\nPOLYLINE\n70\n9\n0\nVERTEX\n10\n1\n20\n2\n30\n3\n70\n32\n0\nVERTEX\n10\n4\n20\n5\n30\n6\n70\n32\n0\nSEQEND\n",
         "line 15 layer 0 POLYLINE3D closed (1,2,3) (4,5,6)"},
        {"a POLYLINE whose SEQEND is missing ends at the next entity",
         "0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n1\n20\n1\n0\nLINE\n10\n0\n20\n0\n",
         "line 15 layer 0 POLYLINE2D closed elev 0 extr (0,0,1) (1,1) | 1 LINE"},
        {"a polyface mesh: vertex records, then faces; negative: hidden edge; 0: no corner",
         "0\nPOLYLINE\n8\nMESH\n66\n1\n70\n64\n71\n4\n72\n3\n"
         "0\nVERTEX\n10\n0\n20\n0\n30\n0\n70\n192\n0\nVERTEX\n10\n1\n20\n0\n30\n0\n70\n192\n"
         "0\nVERTEX\n10\n1\n20\n1\n30\n0\n70\n192\n0\nVERTEX\n10\n0\n20\n1\n30\n1\n70\n192\n"
         "0\nVERTEX\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n-2\n73\n3\n74\n4\n"
         "0\nVERTEX\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n3\n73\n-4\n"
         "0\nVERTEX\n70\n128\n71\n1\n72\n2\n73\n9\n0\nVERTEX\n70\n128\n71\n1\n72\n2\n0\nSEQEND\n",
         "line 15 layer MESH polyface (0,0,0) (1,0,0) (1,1,0) (0,1,1) [0 1 2 3]h2 [0 2 3]h4 bad 2"},
        {"a polygon mesh of 3 x 2 vertices, open",
         "0\nPOLYLINE\n70\n16\n71\n3\n72\n2\n"
         "0\nVERTEX\n10\n0\n20\n0\n30\n0\n70\n64\n0\nVERTEX\n10\n0\n20\n1\n30\n0\n70\n64\n"
         "0\nVERTEX\n10\n1\n20\n0\n30\n0\n70\n64\n0\nVERTEX\n10\n1\n20\n1\n30\n0\n70\n64\n"
         "0\nVERTEX\n10\n2\n20\n0\n30\n1\n70\n64\n0\nVERTEX\n10\n2\n20\n1\n30\n1\n70\n64\n0\nSEQEND\n",
         "line 15 layer 0 polygon mesh (0,0,0) (0,1,0) (1,0,0) (1,1,0) (2,0,1) (2,1,1) [0 1 3 2] [2 3 5 4]"},
        {"a polygon mesh closed in M (flag 1) and in N (flag 32): the faces wrap round",
         "0\nPOLYLINE\n70\n49\n71\n2\n72\n2\n"
         "0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n0\n20\n1\n0\nVERTEX\n10\n1\n20\n0\n0\nVERTEX\n10\n1\n20\n1\n0\nSEQEND\n",
         "line 15 layer 0 polygon mesh (0,0,0) (0,1,0) (1,0,0) (1,1,0) [0 1 3 2] [1 0 2 3] [2 3 1 0] [3 2 0 1]"},
        {"a polygon mesh with fewer vertices than M x N gives no face",
         "0\nPOLYLINE\n70\n16\n71\n3\n72\n3\n0\nVERTEX\n10\n0\n20\n0\n0\nSEQEND\n",
         "line 15 layer 0 polygon mesh (0,0,0) bad 1"},
        {"other kinds are passed over and counted; SEQEND of attributes is no entity",
         "0\nLINE\n10\n0\n20\n0\n0\nINSERT\n66\n1\n2\nTREE\n0\nATTRIB\n1\nLWPOLYLINE\n0\nSEQEND\n0\nLINE\n10\n1\n20\n1\n"
         "0\nTEXT\n10\n0\n20\n0\n40\n1\n",
         "line 21 layer 0 insert TREE at (0,0,0) scale (1,1,1) rot 0 grid 1x1 gaps 0,0 extr (0,0,1) | 2 LINE | 1 ATTRIB "
         "| 1 TEXT"},
        {"an INSERT: block, point, scales, rotation, array, extrusion; a count below 1 is 1",
         "0\nINSERT\n8\nTREES\n2\nOak\n10\n1\n20\n2\n30\n3\n41\n2\n42\n-1\n43\n0.5\n50\n30\n70\n3\n71\n0\n"
         "44\n10\n45\n5\n210\n0\n220\n0\n230\n-1\n",
         "line 15 layer TREES insert Oak at (1,2,3) scale (2,-1,0.5) rot 30 grid 3x1 gaps 10,5 extr (0,0,-1)"},
        {"a CIRCLE and an ARC: centre in object coordinates, radius, extrusion",
         "0\nCIRCLE\n10\n1\n20\n2\n30\n3\n40\n4\n210\n0\n220\n1\n230\n0\n0\nARC\n10\n1\n20\n1\n40\n2\n50\n0\n51\n90\n",
         "line 15 layer 0 circle (1,2,3) r 4 major (1,0,0) ratio 1 from 0 to 0 extr (0,1,0); "
         "line 31 layer 0 arc (1,1,0) r 2 major (1,0,0) ratio 1 from 0 to 0 extr (0,0,1)"},
        {"an ELLIPSE: a full turn unless 41 and 42 say less",
         "0\nELLIPSE\n10\n1\n20\n2\n30\n3\n11\n4\n21\n0\n31\n0\n40\n0.5\n0\nELLIPSE\n11\n1\n40\n1\n41\n1\n42\n2\n",
         "line 15 layer 0 ellipse (1,2,3) r 0 major (4,0,0) ratio 0.5 from 0 to 6.28319 extr (0,0,1); "
         "line 31 layer 0 ellipse (0,0,0) r 0 major (1,0,0) ratio 1 from 1 to 2 extr (0,0,1)"},
        {"a SPLINE: flags, degree, knots, control points, weights, fit points, tangents",
         "0\nSPLINE\n70\n11\n71\n2\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n41\n1\n41\n2\n41\n1\n"
         "10\n0\n20\n0\n30\n0\n10\n1\n20\n1\n30\n0\n10\n2\n20\n0\n30\n0\n11\n5\n21\n6\n31\n7\n"
         "12\n1\n22\n0\n32\n0\n13\n0\n23\n1\n33\n0\n",
         "line 15 layer 0 spline flags 11 degree 2 knots 0 0 0 1 1 1 (0,0,0) (1,1,0) (2,0,0) weights 3 fit (5,6,7) "
         "tangents (1,0,0) (0,1,0)"},
        {"a 3DFACE in the world; a SOLID to the world from its extrusion, corners 3 and 4 swapped",
         "0\n3DFACE\n10\n0\n20\n0\n30\n1\n11\n1\n21\n0\n31\n1\n12\n1\n22\n1\n32\n1\n70\n5\n"
         "0\nSOLID\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n1\n23\n1\n210\n0\n220\n0\n230\n-1\n",
         "line 15 layer 0 face (0,0,1) (1,0,1) (1,1,1) (1,1,1) h5; "
         "line 37 layer 0 face (0,0,0) (-1,0,0) (-1,1,0) (0,1,0)"},
        {"a HATCH: elevation from the Z of its point, extrusion, paths, style",
         "0\nHATCH\n8\nH\n62\n1\n10\n0\n20\n0\n30\n3\n210\n0\n220\n0\n230\n-1\n2\nSOLID\n70\n1\n71\n0\n"
         "91\n1\n92\n2\n72\n0\n73\n1\n93\n3\n10\n0\n20\n0\n10\n1\n20\n0\n10\n0\n20\n1\n97\n0\n75\n1\n98\n0\n",
         "line 15 layer H colour 1 hatch style 1 elev 3 extr (0,0,-1) paths 3 points"},
        {"layer and colour are read the same in every kind",
         "0\n3DFACE\n8\nF\n62\n256\n10\n0\n20\n0\n11\n1\n21\n0\n12\n1\n22\n1\n"
         "0\nSPLINE\n62\n0\n8\nS\n10\n1\n20\n2\n30\n3\n",
         "line 15 layer F colour 256 face (0,0,0) (1,0,0) (1,1,0) (1,1,0); "
         "line 33 layer S colour 0 spline flags 0 degree 3 knots (1,2,3) weights 0 fit"},
        {"a bad number in a common group fails in a kind that has no use for it too",
         "0\n3DFACE\n10\n0\n210\nup\n", "Line 20: expected a number, found 'up'"},
        {"a keyword as a value is no entity",
         "0\nTEXT\n1\nLWPOLYLINE\n8\nPOLYLINE\n", " | 1 TEXT"},
        {"a bad number names its line and text",
         "0\nLWPOLYLINE\n10\n1\n20\n1,5\n", "Line 20: expected a number, found '1,5'"},
        {"a bad flag names its line and text",
         "0\nPOLYLINE\n70\nclosed\n", "Line 18: expected an integer, found 'closed'"},
    };
    for (const EntityCase& c : cases) {
        // The copy of head is made because append changes the string it is called on, and head is
        // a constant used by the other cases too.
        const std::string text = std::string(head).append(c.body).append(tail);
        for (const std::size_t chunk : chunks) {
            // The expected text does not depend on the chunk. A case that fails at the small sizes
            // alone points to the refill and not to the entity's reader.
            EXPECT_EQ(read(text, chunk), c.want) << c.what << ", chunk " << chunk;
        }
    }
}

// Covers the edges of the section. A text in which no section was found is reported as no drawing,
// even when its groups are malformed; once a section has been seen, the same faults are reported
// as faults of a drawing, with a line number or as an unexpected end. After ENDSEC reading stops,
// so what follows can neither fail nor add entities.
TEST(AllEntities, Section)
{
    const EntityCase cases[] = {
        {"no ENTITIES section", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n",
         "Unexpected end of input: no ENTITIES section"},
        {"ENTITIES as a value elsewhere is no section; without any section the text is no drawing",
         "0\nTEXT\n2\nENTITIES\n0\nEOF\n", "'' is not a DXF drawing: it has no ENTITIES section"},
        {"a text that is no groups at all is no drawing", "Dear reader,\nthis is a letter.\n",
         "'' is not a DXF drawing: it has no ENTITIES section"},
        {"a fault inside a drawing is reported as such", "0\nSECTION\n2\nHEADER\nbad\n",
         "Line 5: expected a group code, found 'bad'"},
        {"no ENDSEC", head + "0\nLINE\n10\n0\n",
         "Unexpected end of input: the ENTITIES section has no ENDSEC"},
        {"an empty section", head + tail, ""},
        {"the section's end is not read past", head + tail + "garbage\n", ""},
        {"an entity after the section is not read",
         head + tail + "0\nSECTION\n2\nOBJECTS\n0\nLWPOLYLINE\n10\n1\n20\n1\n", ""},
    };
    for (const EntityCase& c : cases) {
        for (const std::size_t chunk : chunks) {
            EXPECT_EQ(read(c.body, chunk), c.want) << c.what << ", chunk " << chunk;
        }
    }
}

// The groups every entity may have, as one reader takes them whatever the
// kind: the common part after the group, "passed over" with the part
// untouched, or the failure.
std::string show_common(const EntityCommon& c)
{
    std::ostringstream o;
    o << "layer " << c.layer << " colour " << c.colour << " extr " << show_point(c.extrusion) << " elev "
      << c.elevation;
    return o.str();
}

// Calls common_group directly on one group at a time, without an Input, so codes and values can be
// tried that no single kind of entity would bring together.
TEST(AllEntities, CommonGroups)
{
    struct Case {
        int code;
        const char* value;
        const char* want;
    };
    // The text of an EntityCommon that nothing has changed: layer 0, colour unset, extrusion along
    // Z, elevation 0. It must follow the type's defaults, as the passed-over cases are compared
    // with it.
    const std::string none = "layer 0 colour -1 extr (0,0,1) elev 0";
    const Case cases[] = {
        {8, "  Site Plan ", "layer Site Plan colour -1 extr (0,0,1) elev 0"},
        {62, "3", "layer 0 colour 3 extr (0,0,1) elev 0"},
        {62, "0", "layer 0 colour 0 extr (0,0,1) elev 0"},      // by block
        {62, "256", "layer 0 colour 256 extr (0,0,1) elev 0"},  // by layer
        {62, "257", "layer 0 colour -1 extr (0,0,1) elev 0"},   // no colour: unset
        {62, "-7", "layer 0 colour -1 extr (0,0,1) elev 0"},    // a layer turned off: unset
        {62, "3.0", "layer 0 colour 3 extr (0,0,1) elev 0"},    // an integer written as a real
        {210, "0.5", "layer 0 colour -1 extr (0.5,0,1) elev 0"},
        {220, "-1", "layer 0 colour -1 extr (0,-1,1) elev 0"},
        {230, "-1", "layer 0 colour -1 extr (0,0,-1) elev 0"},
        {38, "2.5", "layer 0 colour -1 extr (0,0,1) elev 2.5"},
        {39, "bad", "passed over"},  // thickness draws nothing that is filled
        {10, "bad", "passed over"},  // a point is the kind's own
        {30, "bad", "passed over"},
        {200, "bad", "passed over"},
        {211, "bad", "passed over"},
        {240, "bad", "passed over"},
        {230, "up", "Line 8: expected a number, found 'up'"},
        {38, "", "Line 8: expected a number, found ''"},
        {62, "red", "Line 8: expected an integer, found 'red'"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so the expected text shows the defaults plus the effect of
        // this one group.
        EntityCommon e;
        const Group g{c.code, c.value, 7};
        std::string got;
        try {
            // When common_group returns false, the record must still equal the defaults. If it
            // does not, the result is "changed", which no case expects, so a group that is refused
            // but still leaves a trace fails the test.
            got = common_group(&e, g) ? show_common(e) : show_common(e) == none ? "passed over" : "changed";
        } catch (const RunError& ex) {
            got = ex.message;
        }
        EXPECT_EQ(got, c.want) << c.code << " " << c.value;
    }
}

// A point's coordinates: X at code x, Y at x + 10, Z at x + 20; any other
// code is passed over unread.
TEST(AllEntities, PointGroups)
{
    // The x is the code of the point's X and code is that of the group offered. With x = 210 the
    // same function serves the extrusion, where 230 = 210 + 20 is Z.
    struct Case {
        int x;
        int code;
        const char* want;
    };
    // The near misses matter most: 11 is the X of another point and 40 is x + 30, just past Z, so
    // a test by range or by last digit alone would accept codes that it must refuse.
    const Case cases[] = {
        {10, 10, "(5,0,0)"}, {10, 20, "(0,5,0)"}, {10, 30, "(0,0,5)"}, {10, 11, "passed over"},
        {10, 40, "passed over"}, {10, 0, "passed over"}, {13, 13, "(5,0,0)"}, {13, 33, "(0,0,5)"},
        {13, 12, "passed over"}, {13, 43, "passed over"}, {210, 230, "(0,0,5)"}, {210, 200, "passed over"},
    };
    for (const Case& c : cases) {
        V3 p{0, 0, 0};
        // The point starts at zero, so the single 5 shows which coordinate was written, and also
        // that the other two were left alone.
        const std::string got = point_group(&p, {c.code, "5", 1}, c.x) ? show_point(p) : "passed over";
        EXPECT_EQ(got, c.want) << c.x << " " << c.code;
        if (got == "passed over") {
            // Unread: a value that is no number is no failure here.
            EXPECT_FALSE(point_group(&p, {c.code, "five", 1}, c.x)) << c.x << " " << c.code;
        }
    }
}

// Outlines one after another reuse the record: nothing of an earlier one
// (vertices, layer, colour, flags) is left in a later one.
TEST(AllEntities, NothingCarriesOver)
{
    const std::string text = head +
                             "0\nLWPOLYLINE\n8\nA\n62\n5\n70\n1\n38\n3\n10\n1\n20\n1\n42\n1\n210\n1\n220\n0\n230\n0\n"
                             "0\nLWPOLYLINE\n10\n2\n20\n2\n"
                             "0\nPOLYLINE\n8\nB\n70\n1\n30\n4\n0\nVERTEX\n10\n3\n20\n3\n0\nSEQEND\n"
                             "0\nPOLYLINE\n0\nVERTEX\n10\n5\n20\n5\n0\nSEQEND\n" +
                             tail;
    EXPECT_EQ(read(text, Input::block_size),
              "line 15 layer A colour 5 LWPOLYLINE closed elev 3 extr (1,0,0) (1,1)b1; "
              "line 37 layer 0 LWPOLYLINE open elev 0 extr (0,0,1) (2,2); "
              "line 43 layer B POLYLINE2D closed elev 4 extr (0,0,1) (3,3); "
              "line 59 layer 0 POLYLINE2D open elev 0 extr (0,0,1) (5,5)");
    // The common part of every kind, each entity tilted and then one not.
    const std::string kinds = head +
                              "0\nCIRCLE\n62\n2\n40\n1\n210\n0\n220\n1\n230\n0\n0\nCIRCLE\n40\n1\n"
                              "0\nSOLID\n8\nS\n10\n1\n230\n-1\n0\nSOLID\n10\n1\n"
                              "0\nINSERT\n2\nB\n220\n-1\n230\n0\n0\nINSERT\n2\nB\n"
                              "0\nHATCH\n30\n2\n210\n1\n230\n0\n91\n0\n75\n2\n0\nHATCH\n91\n0\n" +
                              tail;
    // The SOLIDs show a leftover extrusion most plainly: with (0,0,-1) the corner (1,0) becomes
    // (-1,0,0), and the next SOLID, which has no extrusion of its own, must give (1,0,0). Corners
    // that the file leaves out are (0,0,0).
    EXPECT_EQ(read(kinds, Input::block_size),
              "line 15 layer 0 colour 2 circle (0,0,0) r 1 major (1,0,0) ratio 1 from 0 to 0 extr (0,1,0); "
              "line 27 layer 0 circle (0,0,0) r 1 major (1,0,0) ratio 1 from 0 to 0 extr (0,0,1); "
              "line 31 layer S face (-1,0,0) (0,0,0) (0,0,0) (0,0,0); "
              "line 39 layer 0 face (1,0,0) (0,0,0) (0,0,0) (0,0,0); "
              "line 43 layer 0 insert B at (0,0,0) scale (1,1,1) rot 0 grid 1x1 gaps 0,0 extr (0,-1,0); "
              "line 51 layer 0 insert B at (0,0,0) scale (1,1,1) rot 0 grid 1x1 gaps 0,0 extr (0,0,1); "
              "line 55 layer 0 hatch style 2 elev 2 extr (1,0,0) paths; "
              "line 67 layer 0 hatch style 0 elev 0 extr (0,0,1) paths");
}

}  // namespace
