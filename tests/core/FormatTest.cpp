#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>

#include "core/Format.h"
#include "core/Problem.h"

using namespace nodra;

// Expected texts below are worked out by hand from the rules: the field width W and the
// significant digits P follow from the width code and the magnitude, then the general
// format rounds to P digits, chooses fixed or scientific notation (mantissa, "E", exponent
// with a sign only when negative) and drops trailing zeros.
TEST(FormatReal, Table) {
    struct Case {
        int widthcode;
        bool trim;
        double x;
        const char* expected;
    };
    const Case cases[] = {
        // W = 7: P is 1 below 0.01, 3 below 0.1, 4 below 1, 5 below 1e5, 3 from 1e5 on.
        {5, true, 1.0, "1"},
        {5, true, 0.0005, "0.0005"},      // 0.0001 < |x| < 0.001: four decimals
        {5, true, 0.00056, "0.0006"},
        {5, true, -0.0005, "-0.0005"},
        {5, true, 5e-7, "0"},             // below 1e-6 counts as zero
        {5, true, -5e-7, "0"},
        {5, true, 0.0, "0"},
        {5, true, 3.14159265, "3.1416"},
        {5, true, 123.456, "123.46"},
        {5, true, 12345.6, "12346"},
        {5, true, 99999.7, "1E5"},        // rounds to 6 digits before the point: scientific
        {5, true, 123456.0, "1.23E5"},
        {5, true, 2.5e8, "2.5E8"},
        {5, true, 1e20, "1E20"},
        {5, true, -2.5, "-2.5"},
        {5, true, 0.123456, "0.1235"},
        {5, true, 0.0123456, "0.0123"},
        {5, true, 0.05, "0.05"},
        {5, true, 0.00123456, "0.001"},
        {5, true, 0.0016, "0.002"},
        {5, true, 0.0001, "0.0001"},      // not above 0.0001: general format, P = 1
        {5, true, 2e-5, "0.00002"},       // at least 0.00001: still fixed
        {5, true, 5e-6, "5E-6"},          // below 0.00001: scientific
        {5, true, 1e-6, "1E-6"},
        {5, true, -1.23456e-5, "-0.00001"},
        // Not trimmed: right-aligned to width 7.
        {5, false, 1.0, "      1"},
        {5, false, -2.5, "   -2.5"},
        {5, false, 0.0005, " 0.0005"},
        {5, false, 123456.0, " 1.23E5"},
        {8, true, 1234.5678, "1234.6"},
        // W = 8, cut: P = 6 below 1e5, 4 from 1e5 on.
        {18, false, 3.14159265, " 3.14159"},
        {18, false, 1234567.0, " 1.235E6"},
        // W = 6, cut: P = 0 (taken as one digit) below 0.01, 2, 3, 4, then 1 from 1e5 on.
        {16, false, 1.0, "     1"},
        {16, false, -12.3456, "-12.35"},
        {16, false, 1234.56, "  1235"},
        {16, false, 12345.6, "1.235E"},   // 1.235E4 cut to six characters
        {16, false, 1234567.0, "   1E6"},
        {16, false, 0.12345, " 0.123"},
        {16, false, 0.05, "  0.05"},
        {16, false, 0.005, " 0.005"},
        {16, false, 0.0005, "0.0005"},
        {16, false, -0.0005, "-0.000"},
        {16, false, 0.0, "     0"},
        {16, true, 1.0, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatReal(c.widthcode, c.trim, c.x), c.expected)
            << "widthcode " << c.widthcode << " trim " << c.trim << " x " << c.x;
    EXPECT_EQ(FormatReal8(0.25), "0.25");
    EXPECT_EQ(FormatReal8(-1234.5678), "-1234.6");
}

TEST(FormatReal, Width16IsAtMostSixCharacters) {
    for (int sign : {1, -1}) {
        for (int decade = -9; decade <= 12; ++decade) {
            for (double mantissa : {1.0, 1.23456789, 4.99999, 5.5, 9.87654321, 9.99999}) {
                const double x = sign * mantissa * std::pow(10.0, decade);
                const std::string text = FormatReal(16, false, x);
                EXPECT_LE(text.size(), 6u) << x << " -> '" << text << "'";
                EXPECT_FALSE(text.empty()) << x;
                EXPECT_LE(FormatReal(16, true, x).size(), 6u) << x;
            }
        }
    }
}

TEST(FormatReal, CommaLocaleStillWritesAndReadsPoint) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8",
                                 "fr_FR.utf8",  "sv_SE.UTF-8", "nl_NL.UTF-8", "C.comma"};
    bool comma = false;
    for (const char* name : names) {
        if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
            comma = true;
            break;
        }
    }
    if (!comma) {
        std::setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    EXPECT_EQ(FormatReal(5, true, 2.5), "2.5");
    EXPECT_EQ(FormatReal(5, true, 0.0005), "0.0005");
    EXPECT_EQ(FormatReal(5, true, 123456.0), "1.23E5");
    EXPECT_EQ(SecToTimeStr(0.25), "0.25s");
    double v = 0;
    EXPECT_TRUE(ParseDouble("2.5", v));
    EXPECT_DOUBLE_EQ(v, 2.5);
    EXPECT_FALSE(ParseDouble("2,5", v));
    EXPECT_DOUBLE_EQ(TimeStrToSec("1.5d"), 129600.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(SecToTimeStr, Table) {
    struct Case {
        double seconds;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0s"},
        {86400, "1d"},
        {3.1536e7, "1y"},
        {3.1536e7 + 60, "1y1m"},
        {90061, "1d1h1m1s"},
        {0.25, "0.25s"},
        {0.0005, "0.0005s"},
        {3e-7, "0s"},
        {1, "1s"},
        {120, "2m"},
        {7200, "2h"},
        {2.628e6, "1q"},
        // 1y + 2q + 3d + 4h + 5m + 6s = 31536000 + 5256000 + 259200 + 14400 + 300 + 6
        {37065906, "1y2q3d4h5m6s"},
        {3600.4, "1h"},            // the remaining 0.4 s rounds away
        {59.6, "60s"},             // minutes are truncated before the seconds round
        {86400 - 1e-8, "1d"},      // the nudge away from zero
        {-86400, "-1d"},
        {-93600, "-1d-2h"},
        {-0.25, "-0.25s"},
        // Up to 1e12 s in years; beyond, a year count would run to hundreds of digits.
        {1e12, "31709y9q15d7h46m40s"},
        {1e300, "1E300s"},
        {-1e300, "-1E300s"},
        {2.5e13, "2.5E13s"},
    };
    for (const Case& c : cases) EXPECT_EQ(SecToTimeStr(c.seconds), c.expected) << c.seconds;
}

TEST(TimeStrToSec, Table) {
    struct Case {
        const char* text;
        double seconds;
    };
    const Case cases[] = {
        {"1Y", 3.1536e7},
        {"1y", 3.1536e7},
        {"[2h]", 7200},
        {" [ 1d ] ", 86400},
        {"2d12h", 216000},
        {"1.5d", 129600},
        {"0.5h", 1800},
        {"90", 90},
        {"30s", 30},
        {"2m30s", 150},
        {"1y2q3d4h5m6s", 37065906},
        {"1D 6H", 108000},
        {"1e3", 1000},
        {"-1d", -86400},
        {"", 0},
        {"abc", 0},
        {"xd5h", 18000},   // the bad day part counts as 0
        {"12h2d", 0},      // units out of order: the text before "d" is no number
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TimeStrToSec(c.text), c.seconds) << c.text;
}

TEST(TimeStrToSec, RoundTripsSecToTimeStr) {
    for (double s : {1.0, 59.0, 61.0, 3599.0, 86399.0, 90061.0, 37065906.0, 3.1536e7 + 60}) {
        EXPECT_DOUBLE_EQ(TimeStrToSec(SecToTimeStr(s)), s) << s;
        EXPECT_TRUE(ValidTimeStr(SecToTimeStr(s))) << s;
    }
}

TEST(ValidTimeStr, Table) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"1Y", false},  // upper-case letters are no unit letters here
        {"1y", true},   {"[2h]", true},  {"2d12h", true}, {"1.5d", true},  {"10", true},
        {"5s", true},   {"1d 6h", true}, {"", false},     {"  [ ]  ", false}, {"abc", false},
        {"1d2x", false}, {"s", false},   {"1.2.3h", false}, {"h", false},   {"1,5d", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidTimeStr(c.text), c.valid) << c.text;
}

TEST(StripBrackets, Table) {
    const std::pair<const char*, const char*> cases[] = {
        {" [1d] ", "1d"}, {"[[1d]]", "[1d]"}, {"1d", "1d"}, {"]1d[", "1d"}, {"[ 2h ]", "2h"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(StripBrackets(text), expected) << text;
}

// What a terminal or a log may be given of a file's text: its characters as they are, its
// control characters written out.
TEST(ShownText, Table) {
    const std::pair<std::string, std::string> cases[] = {
        {"Wand 0,2m ä ß Стена °C €", "Wand 0,2m ä ß Стена °C €"},
        {"2\x1b]0;PWNED\x07\x1b[2J\x1b[31mRED", R"(2\x1b]0;PWNED\x07\x1b[2J\x1b[31mRED)"},
        {std::string("0\0" "2", 3), R"(0\x002)"},
        {"line\r\n - next\nlast", "line\r\n - next\nlast"},  // the messages' own line breaks
        {"over\rwritten", R"(over\x0dwritten)"},
        {"end\r", R"(end\x0d)"},
        {"a\tb\x7f\x08", R"(a	b\x7f\x08)"},
        {"\xc2\x9b" "31m \xc2\x85", R"(\u009b31m \u0085)"},   // C1 controls, as UTF-8
        {"\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},              // no-break space and ¿ are text
        {"\x9b" "31m", R"(\x9b31m)"},                          // a lone byte, no UTF-8
        {"\xff\xfe", R"(\xff\xfe)"},
        {"\xc0\x80", R"(\xc0\x80)"},                           // an overlong NUL
        {"\xed\xa0\x80", R"(\xed\xa0\x80)"},                   // a surrogate
        {"cut \xe2\x82", R"(cut \xe2\x82)"},                   // a character cut off at the end
        {"\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(ShownText(text), shown) << shown;
}

TEST(PadLeft, Table) {
    EXPECT_EQ(PadLeft("5", '0', 3), "005");
    EXPECT_EQ(PadLeft("abc", ' ', 2), "abc");
    EXPECT_EQ(PadLeft("abc", ' ', 3), "abc");
    EXPECT_EQ(PadLeft("", '*', 2), "**");
    EXPECT_EQ(PadLeft("°C", ' ', 4), "  °C");  // counts characters, not bytes
    EXPECT_EQ(PadLeft("x", ' ', 0), "x");
}

TEST(IndexLabel, Table) {
    struct Case {
        int i;
        bool noBlank;
        const char* expected;
    };
    const Case cases[] = {
        {5, false, " 4 and  5 >"},
        {10, false, " 9 and 10 >"},
        {12, false, "11 and 12 >"},
        {5, true, "4 and 5 >"},
        {100, false, "99 and 100 "},   // 12 characters cut to 11
        {1000, false, "999 and 100"},
    };
    for (const Case& c : cases) EXPECT_EQ(IndexLabel(c.i, c.noBlank), c.expected) << c.i;
}

TEST(FunctionText, Kinds) {
    auto P = std::make_unique<Problem>();
    EXPECT_EQ(FunctionText(*P, 1), "f(t)=1+1*sin(2PI((t-0s)/1d)");
    P->TimeFuncs[2].f1 = 20;
    P->TimeFuncs[2].f2 = -5.5;
    P->TimeFuncs[2].t0 = 3600;
    P->TimeFuncs[2].tp = 3.1536e7;
    EXPECT_EQ(FunctionText(*P, 2), "f(t)=20+-5.5*sin(2PI((t-1h)/1y)");
    P->TimeFuncs[3].kind = 2;
    EXPECT_EQ(FunctionText(*P, 3), "Stepwise const");
    P->TimeFuncs[3].kind = 3;
    EXPECT_EQ(FunctionText(*P, 3), "Stepwise linear");
}

TEST(ParseNumbers, Int) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {" 42 ", true, 42}, {"+7", true, 7},   {"-3", true, -3},  {"3.0", false, 0},
        {"", false, 0},     {"1 2", false, 0}, {"12a", false, 0}, {"2147483648", false, 0},
        {"+-1", false, 0},
    };
    for (const Case& c : cases) {
        int v = -999;
        EXPECT_EQ(ParseInt(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -999) << c.text;  // untouched on failure
    }
}

TEST(ParseNumbers, Double) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1e5", true, 1e5},  {"-0.5", true, -0.5}, {".5", true, 0.5},   {" 2.25 ", true, 2.25},
        {"+1.5", true, 1.5}, {"1E-3", true, 1e-3}, {"7", true, 7},      {"1,5", false, 0},
        {"abc", false, 0},   {"", false, 0},       {"   ", false, 0},  {"inf", false, 0},
        {"nan", false, 0},   {"1e400", false, 0},  {"--1", false, 0},  {"1.5x", false, 0},
    };
    for (const Case& c : cases) {
        double v = -999;
        EXPECT_EQ(ParseDouble(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(RoundEven, HalvesGoToEven) {
    EXPECT_EQ(RoundEven(0.5), 0);
    EXPECT_EQ(RoundEven(1.5), 2);
    EXPECT_EQ(RoundEven(2.5), 2);
    EXPECT_EQ(RoundEven(-2.5), -2);
    EXPECT_EQ(RoundEven(2.6), 3);
}
