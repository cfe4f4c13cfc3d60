/*
 * Runs one table of texts through both decimal parsers to show that they agree, then checks the
 * stricter rules for integers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "engine/core/ParseNumber.h"

namespace {

struct Case {
    std::string_view text;
    bool ok;
    // Not looked at when ok is false.
    double value;
};

// The strtod path stands in for floating from_chars where the library has
// none: both must take and refuse the same texts.
TEST(ParseNumber, StrtodFallbackReadsWhatFromCharsReads) {
    const Case cases[] = {
        {"12.5", true, 12.5}, {"-0.25", true, -0.25}, {"3", true, 3.0},   {"1e3", true, 1000.0},
        {".5", true, 0.5},    {"", false, 0},         {"+1", false, 0},   {" 1", false, 0},
        {"1 ", false, 0},     {"0x10", false, 0},     {"1.5s", false, 0}, {"1e999", false, 0},
        {"abc", false, 0},    {"-", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // No case expects -7, so a parser that reports success without writing a result is caught.
        double viaStrtod = -7.0;
        double viaParse = -7.0;
        EXPECT_EQ(engine::ParseDecimalWithStrtod(c.text, viaStrtod), c.ok);
        EXPECT_EQ(engine::ParseNumber(c.text, viaParse), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(viaStrtod, c.value);
            EXPECT_DOUBLE_EQ(viaParse, c.value);
        }
    }
}

TEST(ParseNumber, IntegersRefuseFractionsAndOverflow) {
    int n = 0;
    EXPECT_TRUE(engine::ParseNumber("42", n));
    EXPECT_EQ(n, 42);
    // The whole text has to be used; stopping at the point and returning 4 would be wrong.
    EXPECT_FALSE(engine::ParseNumber("4.2", n));
    // Too large for a 32-bit int, so it is refused rather than wrapped or clamped.
    EXPECT_FALSE(engine::ParseNumber("99999999999", n));
}

}  // namespace
