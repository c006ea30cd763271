// The arbitrary axis rule, against frames that ezdxf's OCS gives for the
// same extrusions (ezdxf.math.OCS(e).ux/.uy/.uz and .to_wcs((2, 3, 5))).
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/space.h"

namespace {

// Checks the frame built from an extrusion and the mapping of points through it. Each table row
// holds an extrusion, its expected X and Y axes and one mapped point; the first test takes it
// through frame_of, to_world and back through to_frame. The others cover a Z extrusion, where
// coordinates must come through unchanged, and extrusions that frame_of must refuse.
struct Case {
    const char* what;
    V3 extrusion;
    V3 ax;
    V3 ay;
    // Equals 2 * ax + 3 * ay + 5 * Z axis, so it also checks the Z axis, which has no field here:
    // for (0, 0, -1) that is (-2, 3, -5).
    V3 world;  // of the object point (2, 3, 5)
};

const Case cases[] = {
    {"world Z: the world frame", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {2, 3, 5}},
    {"down: X mirrored", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {-2, 3, -5}},
    {"world X: helper is world Z", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 2, 3}},
    {"world Y", {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {-2, 5, 3}},
    {"within 1/64 of Z: helper is world Y",
     {0.01, 0.01, 1},
     {0.9999500037496876, 0.0, -0.009999500037496875},
     {-9.99850023746063e-05, 0.9999500087484378, -0.009998500237460631},
     {2.0495950532421263, 3.0498450269951882, 4.949505574200127}},
    {"diagonal, not of length 1",
     {1, 1, 1},
     {-0.7071067811865476, 0.7071067811865476, 0.0},
     {-0.4082482904638631, -0.4082482904638631, 0.8164965809277261},
     {0.2477929121834448, 3.076220036929635, 5.336241088731308}},
    {"tilted below",
     {-0.3, 0.5, -0.8},
     {-0.8574929257125442, -0.5144957554275266, 0.0},
     {-0.41577535720514236, 0.6929589286752371, 0.5890150893739515},
     {-4.477540739868831, 3.575266636551185, -2.273564910086988}},
};

void expect_near(V3 a, V3 b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-12) << what;
    EXPECT_NEAR(a.y, b.y, 1e-12) << what;
    EXPECT_NEAR(a.z, b.z, 1e-12) << what;
}

TEST(Frame, ArbitraryAxisRuleAsEzdxfGivesIt)
{
    for (const Case& c : cases) {
        Frame f{};
        ASSERT_TRUE(frame_of(&f, c.extrusion)) << c.what;
        expect_near(f.ax, c.ax, c.what);
        expect_near(f.ay, c.ay, c.what);
        const V3 w = to_world(f, {2, 3, 5});
        expect_near(w, c.world, c.what);
        // Starts from the computed w, not c.world, so it tests that to_frame undoes to_world.
        expect_near(to_frame(f, w), {2, 3, 5}, c.what);
    }
}

TEST(Frame, WorldZIsExact)
{
    Frame f{};
    ASSERT_TRUE(frame_of(&f, {0, 0, 7}));
    // Neither 0.1 nor 5000000.41 is exact in binary, so rounding in the mapping could show under
    // EXPECT_EQ.
    const V3 w = to_world(f, {0.1, 5000000.41, -3});
    EXPECT_EQ(w.x, 0.1);
    EXPECT_EQ(w.y, 5000000.41);
    EXPECT_EQ(w.z, -3);
}

TEST(Frame, NoDirectionIsRefused)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    // A zero vector has no length to divide by, and inf / inf would give NaN axes.
    for (V3 e : {V3{0, 0, 0}, V3{nan, 0, 1}, V3{inf, 0, 1}, V3{0, -inf, 0}}) {
        Frame f{};
        EXPECT_FALSE(frame_of(&f, e));
        EXPECT_EQ(f.az.z, 1);  // left as the world frame
    }
}

}  // namespace
