#include "FaceNetwork.h"

#include <gtest/gtest.h>

namespace vkxengine {
namespace {

// Line ends a rounding error apart are one node, wherever they lie against the cells the nodes are kept
// in; ends further apart than the tolerance stay apart. A triangle of three lines whose last end comes
// back to the first by the offset bounds one face exactly when the two ends meet.
TEST(FaceNetworkTest, EndsMeetWithinTheToleranceWhereverTheyLie)
{
    struct Case {
        const char* name;
        double x, y;   // the first corner
        double dx, dy; // where the last end comes back, from the first corner
        bool meets;
    } cases[] = {
        {"at a whole millimetre", 600000.001, 200000.002, 0.9e-6, 0, true},
        {"on a border between two cells", 600000.000005, 200000.000005, 0.9e-6, 0, true},
        {"on a border, back across it", 600000.000005, 200000.000005, -0.9e-6, 0, true},
        {"on a corner of four cells, diagonally", 600000.000005, 200000.000005, -0.7e-6, -0.7e-6, true},
        {"between two borders", 600000.0000031, 200000.0000047, 0.7e-6, 0.7e-6, true},
        {"beyond the tolerance", 600000.001, 200000.002, 1.1e-6, 0, false},
        {"beyond the tolerance, diagonally across a corner", 600000.000005, 200000.000005, 0.8e-6, 0.8e-6, false},
        {"a cell apart", 600000.000005, 200000.000005, 1e-5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tvtCoordinate a(c.x, c.y), b(c.x + 10, c.y), top(c.x, c.y + 10), back(c.x + c.dx, c.y + c.dy);
        const FaceNetwork network({{a, b}, {b, top}, {top, back}}, false);
        int faces = 0;
        network.visitCycles([&](const NetworkCycle& cycle) {
            faces += cycle.area > 0 ? 1 : 0;
            return true;
        });
        EXPECT_EQ(faces, c.meets ? 1 : 0);
        EXPECT_EQ(network.looseLines().empty(), c.meets);
    }
}

} // namespace
} // namespace vkxengine
