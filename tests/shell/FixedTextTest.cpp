#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "shell/FixedText.h"

using namespace nodra;

namespace {

// WriteFixedText's text as a string.
std::string Written(double x, int width, int decimals) {
    char buffer[kFixedTextRoom + 64];
    char* end = WriteFixedText(buffer, x, width, decimals);
    return std::string(buffer, end);
}

// The reference is FixedText, the library formatting the files were written with before.
void ExpectSameAsFixedText(double x, int width, int decimals) {
    ASSERT_EQ(Written(x, width, decimals), FixedText(x, width, decimals))
        << "x = " << std::hexfloat << x << std::defaultfloat << " (" << x << "), width " << width << ", decimals "
        << decimals;
}

}  // namespace

// Values whose text follows by hand from their exact binary value: 1/128 = 0.0078125 and
// 3/128 = 0.0234375 lie exactly between two six-decimal texts and go to the even one, as do
// 0.5, 1.5, 2.5 without decimals; 0.1 is a little above 0.1 and 0.7 a little below; a
// negative value keeps its sign when it rounds to zero; 2³² − 2⁻²¹ = 4294967295.99999952…
// rounds up, 2³² − 2⁻²⁰ = 4294967295.99999904… down.
TEST(WriteFixedText, HandWorkedValues) {
    struct Case {
        double x;
        int width, decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.0, 6, 6, "0.000000"},
        {-0.0, 6, 6, "-0.000000"},
        {1.0 / 128, 6, 6, "0.007812"},
        {3.0 / 128, 6, 6, "0.023438"},
        {-1.0 / 128, 6, 6, "-0.007812"},
        {-3.0 / 128, 6, 6, "-0.023438"},
        {0.1, 6, 6, "0.100000"},
        {0.7, 0, 1, "0.7"},
        {0.7, 0, 9, "0.700000000"},
        {-1e-9, 6, 6, "-0.000000"},
        {-3.125, 6, 6, "-3.125000"},
        {0.5, 0, 0, "0"},
        {1.5, 0, 0, "2"},
        {2.5, 0, 0, "2"},
        {-2.5, 4, 0, "  -2"},
        {2147483648.5, 0, 0, "2147483648"},   // 2³¹ + ½: ties to the even 2³¹
        {2147483649.5, 0, 0, "2147483650"},
        {4294967295.75, 0, 1, "4294967295.8"},  // the largest values of the fast path
        {std::ldexp(1.0, 32) - std::ldexp(1.0, -21), 0, 6, "4294967296.000000"},  // 2³² − 2⁻²¹
        {std::ldexp(1.0, 32) - std::ldexp(1.0, -20), 0, 6, "4294967295.999999"},
        {4294967296.0, 0, 6, "4294967296.000000"},  // 2³²: through the library
        {5e-324, 6, 6, "0.000000"},  // the smallest subnormal
        {-5e-324, 6, 6, "-0.000000"},
        {std::numeric_limits<double>::quiet_NaN(), 6, 6, "   NAN"},
        {std::numeric_limits<double>::infinity(), 6, 6, "   INF"},
        {-std::numeric_limits<double>::infinity(), 6, 6, "  -INF"},
        {12.5, 12, 3, "      12.500"},
        {-12.5, 12, 3, "     -12.500"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.x, c.width, c.decimals), c.text) << c.x << " " << c.decimals;
        ExpectSameAsFixedText(c.x, c.width, c.decimals);
    }
}

// Every value that lies exactly halfway between two texts of d decimals is (2k + 1)/2^(d+1):
// x·10^d = (2k + 1)·5^d/2. Those, and their neighbours one unit in the last place either
// way, give the library's text for both signs.
TEST(WriteFixedText, TiesAndTheirNeighbours) {
    for (int d = 0; d <= 9; ++d)
        for (int64_t k = 0; k < 3000; ++k)
            for (const double sign : {1.0, -1.0}) {
                const double tie = sign * std::ldexp(static_cast<double>(2 * k + 1), -(d + 1));
                ExpectSameAsFixedText(tie, 6, d);
                ExpectSameAsFixedText(std::nextafter(tie, 0.0), 6, d);
                ExpectSameAsFixedText(std::nextafter(tie, 2 * tie), 6, d);
            }
    // Ties far from zero: 2^30 + ½ and its odd neighbours.
    for (int64_t k = 0; k < 1000; ++k) {
        const double tie = std::ldexp(static_cast<double>((int64_t{1} << 31) + 2 * k + 1), -1);
        ExpectSameAsFixedText(tie, 0, 0);
        ExpectSameAsFixedText(-tie, 0, 0);
    }
}

// Random doubles over every binary exponent of the fast path and beyond it, and random bit
// patterns (subnormals, huge values, NaNs included), for every decimal count it handles.
TEST(WriteFixedText, RandomValuesOverAllExponents) {
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int e = -1074; e <= 40; ++e)
        for (int n = 0; n < 40; ++n) {
            const double x = std::ldexp(mantissa(random), e) * (n % 2 ? -1 : 1);
            ExpectSameAsFixedText(x, 6, static_cast<int>(random() % 10));
        }
    for (int n = 0; n < 200000; ++n) {
        const double x = std::bit_cast<double>(random());
        ExpectSameAsFixedText(x, 6, static_cast<int>(random() % 10));
    }
    // Temperatures as a field holds them: −60 … 1200 °C, six decimals.
    std::uniform_real_distribution<double> temperature(-60.0, 1200.0);
    for (int n = 0; n < 1000000; ++n) ExpectSameAsFixedText(temperature(random), 6, 6);
    // Singles widened to doubles, as a field read from a file holds them.
    for (int n = 0; n < 200000; ++n) ExpectSameAsFixedText(static_cast<float>(temperature(random)), 6, 6);
}
