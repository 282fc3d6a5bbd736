// Climate files of the seven formats into step lines: the fixtures under data/climate hold a
// few days of hourly records written from each format's layout, with temperatures that rise
// by a fixed step per record, so every expected line is worked out here from the record's
// date and index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Format.h"
#include "core/TextFile.h"
#include "input/ClimateImport.h"

using namespace nodra;

namespace {

// Reads a fixture from the climate test-data folder; a failed read is reported but does not stop
// the test, so the caller then gets whatever lines were read, possibly none.
std::vector<std::string> Fixture(const std::string& name) {
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadTextLines(std::string(NODRA_TEST_DATA_DIR) + "/climate/" + name, lines)) << name;
    return lines;
}

struct Step {
    std::string time;
    double tempC;
};

// Day of the year counted by hand from the month lengths of a year without 29 February.
int Day(int month, int day) {
    // Days before each month, indexed 1 to 12 with slot 0 unused, so 1 January gives 0 and 1 March
    // gives 59 + 1 - 1 = 59.
    static const int before[] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return before[month] + day - 1;
}

std::string Hh(int h) { return std::to_string(h) + "h"; }
// Builds the step-line time text, for example DdHh(32, 5) gives "32d5h".
std::string DdHh(int d, int h) { return std::to_string(d) + "d" + Hh(h); }

// Jan 1 and Jan 2 at hours 1..24, then 28 February, (29 February,) 1 March at hours 1 and 2.
struct Date {
    int month, day, hour;
};
// Holds no 29 February entries: the fixtures' leap-day records are skipped by the import and
// counted in leapDays instead. With secondDay set it gives 48 + 2 + 2 = 52 dates, otherwise 28.
std::vector<Date> TwoDaysThenLeap(bool secondDay) {
    std::vector<Date> d;
    for (int day = 1; day <= (secondDay ? 2 : 1); ++day)
        for (int h = 1; h <= 24; ++h) d.push_back({1, day, h});
    for (int h = 1; h <= 2; ++h) d.push_back({2, 28, h});
    for (int h = 1; h <= 2; ++h) d.push_back({3, 1, h});
    return d;
}

std::vector<Step> Expected(ClimateFormat f) {
    std::vector<Step> s;
    switch (f) {
    case ClimateFormat::Trnsys: {
        int k = 0;
        for (const Date& d : TwoDaysThenLeap(true)) {
            const int D = Day(d.month, d.day);
            // Day 0 is written as bare hours ("5h"), later days with a day prefix; temperatures
            // rise by 0.5 from -5 per record.
            s.push_back({D == 0 ? Hh(d.hour) : DdHh(D, d.hour), -5 + 0.5 * k++});
        }
        break;
    }
    case ClimateFormat::Meteonorm:
        // Meteonorm counts hours from the start of the year, so the 48 records are 1h to 48h with
        // no day part.
        for (int H = 1; H <= 48; ++H) s.push_back({Hh(H), -5 + 0.5 * (H - 1)});
        break;
    case ClimateFormat::Helios: {
        int k = 0;
        for (int D = 0; D <= 1; ++D)
            for (int h = 1; h <= 24; ++h) s.push_back({DdHh(D, h), -5 + 0.5 * k++});
        break;
    }
    case ClimateFormat::Doe: {
        int k = 0;
        for (const Date& d : TwoDaysThenLeap(false)) {
            // DOE records hold Fahrenheit rising by 1 from 20; the first converts to (20 - 32) /
            // 1.8 ≈ -6.667 °C.
            const double fahrenheit = 20 + k++;
            s.push_back({DdHh(Day(d.month, d.day), d.hour), (fahrenheit - 32) / 1.8});
        }
        break;
    }
    case ClimateFormat::Tmy2: {
        int k = 0;
        for (int day = 1; day <= 2; ++day)
            for (int h = 1; h <= 24; ++h) {
                const int D = day - 1;
                // TMY2 temperatures are tenths of a degree: -50, -45, … become -5.0, -4.5, ….
                s.push_back({D == 0 ? Hh(h) : DdHh(D, h), (-50 + 5 * k++) / 10.0});
            }
        break;
    }
    case ClimateFormat::Suncode:
        for (int k = 0; k < 48; ++k) s.push_back({Hh(k + 1), (-50 + 5 * k) / 10.0});
        break;
    case ClimateFormat::Match:
        // Match records are 4 hours apart, so record k sits at hour 1 + 4k; record 2 is "9h".
        for (int k = 0; k < 12; ++k) s.push_back({Hh(1 + 4 * k), (-50 + 5 * k) / 10.0});
        break;
    }
    return s;
}

// brokenLine is the line number the error message must name for the broken fixture; leapDays is
// how many 29 February records the import must skip.
struct FormatCase {
    ClimateFormat format;
    const char* file;
    const char* broken;
    int brokenLine;
    int leapDays;
};

const FormatCase kFormats[] = {
    {ClimateFormat::Trnsys, "trnsys.dat", "trnsys-broken.dat", 7, 2},
    {ClimateFormat::Meteonorm, "meteonorm.dat", "meteonorm-broken.dat", 97, 0},
    {ClimateFormat::Helios, "helios.dat", "helios-broken.dat", 3, 0},
    {ClimateFormat::Doe, "doe.dat", "doe-broken.dat", 4, 2},
    {ClimateFormat::Tmy2, "tmy2.dat", "tmy2-broken.dat", 4, 0},
    {ClimateFormat::Suncode, "suncode.dat", "suncode-broken.dat", 3, 0},
    {ClimateFormat::Match, "match.dat", "match-broken.dat", 2, 0},
};

}  // namespace

TEST(ClimateImport, EachFormatGivesOneStepLinePerRecord) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.file);
        const ClimateImportResult r = ImportClimate(Fixture(c.file), c.format);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.leapDaysSkipped, c.leapDays);
        const std::vector<Step> want = Expected(c.format);
        // Checked before the loop so that want[i] and r.lines[i] are both in range.
        ASSERT_EQ(r.lines.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            const std::string& line = r.lines[i];
            // Each step line is the time text, a tab, then the temperature.
            const auto tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << line;
            EXPECT_EQ(line.substr(0, tab), want[i].time) << "record " << i;
            double t = 0;
            ASSERT_TRUE(ParseDouble(line.substr(tab + 1), t)) << line;
            // The 1e-4 tolerance covers the non-terminating Fahrenheit conversion of DOE.
            EXPECT_NEAR(t, want[i].tempC, 1e-4) << "record " << i;
            // The time text reads back as the record's time for the step table.
            EXPECT_TRUE(ValidTimeStr(want[i].time));
        }
    }
}

TEST(ClimateImport, ABrokenRecordStopsWithTheLineAndKeepsNothing) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.broken);
        const ClimateImportResult r = ImportClimate(Fixture(c.broken), c.format);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_NE(r.message.find("Error reading file!"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("Line " + std::to_string(c.brokenLine) + ":"), std::string::npos) << r.message;
    }
}

// The worked examples: TRNSYS 1 January hour 5 → 5h, 2 February → 32d5h; DOE 1 January
// hour 1 at 50 °F → 0d1h and 10 °C; TMY2 125 → 12.5.
TEST(ClimateImport, SingleRecordsOfTheWorkedExamples) {
    struct Case {
        ClimateFormat f;
        std::vector<std::string> lines;
        std::string want;
    };
    // Zero fill pads each record so the later fields land at their columns.
    const std::string fill64(64, '0'), fill58(58, '0');
    const Case cases[] = {
        {ClimateFormat::Trnsys, {"h1", "h2", "  1  1  5   0.0   0.0  12.5"}, "5h\t12.5"},
        {ClimateFormat::Trnsys, {"h1", "h2", "  2  2  5   0.0   0.0  12.5"}, "32d5h\t12.5"},
        {ClimateFormat::Doe, {"XXXXX  50" + fill64 + " 1 1 1"}, "0d1h\t10"},
        {ClimateFormat::Tmy2, {"header", "123 3 1 7" + fill58 + " 125"}, "59d7h\t12.5"},
        {ClimateFormat::Match, {"xxxx 100", "xxxx 110", "xxxx 120"}, "9h\t12"},
    };
    for (const Case& c : cases) {
        const ClimateImportResult r = ImportClimate(c.lines, c.f);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_FALSE(r.lines.empty());
        // Match yields one line per record, so the last line is checked: the third record, k = 2,
        // is at hour 9 with 120 tenths, 12.
        EXPECT_EQ(r.lines.back(), c.want);
    }
}

TEST(ClimateImport, DatesOutsideTheCalendarAreErrorsNotIndexes) {
    const std::string fill58(58, '0');
    for (const char* date : {"13 1", " 0 1", " 4 31", " 1 0"}) {
        const std::string line = std::string("123") + date + " 1" + fill58 + " 125";
        const ClimateImportResult r = ImportClimate({"header", line}, ClimateFormat::Tmy2);
        EXPECT_FALSE(r.ok) << date;
        EXPECT_NE(r.message.find("Line 2:"), std::string::npos) << r.message;
    }
    // 334 days before December plus 31 - 1 gives 364; 30 February is refused with -1.
    EXPECT_EQ(DayOfYear(12, 31), 364);
    EXPECT_EQ(DayOfYear(2, 30), -1);
}

TEST(ClimateImport, CancelFromTheProgressEndsWithoutLines) {
    std::vector<std::string> lines;
    for (int k = 0; k < 1000; ++k) lines.push_back("xxxx 100");
    int calls = 0;
    const ClimateImportResult r = ImportClimate(lines, ClimateFormat::Match, [&calls](int percent) {
        ++calls;
        // The first progress call reports 100 records against an 8760-hour year: 10000 / 8760 ≈
        // 1.14, rounded to 1.
        EXPECT_EQ(percent, static_cast<int>(std::lround(100 * 100.0 / 8760)));
        return false;
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok);
    // Returning false from the first call cancels the import, so the callback runs exactly once.
    EXPECT_EQ(calls, 1);
}
