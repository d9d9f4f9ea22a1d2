/*
 * Checks that halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, that the integer
 * and double forms agree, and that NaN gives 0.
 */
#include "controls/Rounding.h"

#include <gtest/gtest.h>

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double in;
        long long out;
    };
    const Case cases[] = {
        {0.5, 0},     {1.5, 2},     {2.5, 2},     {3.5, 4},     {-0.5, 0},   {-1.5, -2}, {-2.5, -2},
        {2.4999, 2},  {2.5001, 3},  {207.9, 208}, {254.1, 254}, {317.5, 318}, {392.5, 392}, {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ctl::roundHalfEvenInt(c.in), c.out);
        EXPECT_EQ(ctl::roundHalfEven(c.in), double(c.out));
    }
}

TEST(RoundHalfEven, NonFiniteValuesNeverBecomeGarbage) {
    EXPECT_EQ(ctl::roundHalfEvenInt(std::nan("")), 0);
    // No long long can hold infinity, so only the sign is checked.
    EXPECT_GT(ctl::roundHalfEvenInt(HUGE_VAL), 0);
    EXPECT_LT(ctl::roundHalfEvenInt(-HUGE_VAL), 0);
}
