#include "input/ClimateImport.h"

#include <array>
#include <cmath>
#include <sstream>

#include "core/Format.h"
#include "core/LangMenuText.h"

namespace nodra {

namespace {

enum class Field { Skip, Month, Day, Hour, Temp };
enum class TempUnit { Celsius, Fahrenheit, TenthsCelsius };
// How a record's time becomes text: Hh when the day is 0 and DdHh otherwise, always DdHh,
// always Hh, or Hh counted from the line number with a fixed stride.
enum class TimeRule { DayIfNonZero, DayAlways, HourOnly, HourCounted };

struct FixedField {
    Field field;
    int width;
};

// One format. A line-based record is first cut into fixed-width fields, then the rest of the
// line may give free-format numbers (`restNumbers` of them, the temperature being number
// `restTemp`). A stream record (METEONORM) takes `streamNumbers` numbers regardless of lines.
struct ClimateLayout {
    const char* name;
    int headerLines;
    std::vector<FixedField> fixed;
    int restNumbers;  // free numbers after the fixed fields (0: none)
    int restDay, restHour, restTemp;  // 1-based positions among them (0: not given)
    int streamNumbers;                // > 0: a stream format
    TempUnit unit;
    TimeRule rule;
    int hourStart, hourStride;  // for HourCounted
};

const std::array<ClimateLayout, kNumClimateFormats>& Layouts() {
    static const std::array<ClimateLayout, kNumClimateFormats> layouts{{
        {"TRNSYS", 2, {{Field::Day, 3}, {Field::Month, 3}, {Field::Hour, 3}}, 3, 0, 0, 3, 0,
         TempUnit::Celsius, TimeRule::DayIfNonZero, 0, 0},
        {"METEONORM standard", 0, {}, 0, 0, 4, 10, 10, TempUnit::Celsius, TimeRule::HourOnly, 0, 0},
        {"HELIOS", 0, {}, 14, 2, 5, 14, 0, TempUnit::Celsius, TimeRule::DayAlways, 0, 0},
        {"DOE", 0,
         {{Field::Skip, 5}, {Field::Temp, 4}, {Field::Skip, 64}, {Field::Month, 2}, {Field::Day, 2},
          {Field::Hour, 2}},
         0, 0, 0, 0, 0, TempUnit::Fahrenheit, TimeRule::DayAlways, 0, 0},
        {"TMY2 (Typical Meteorological Year)", 1,
         {{Field::Skip, 3}, {Field::Month, 2}, {Field::Day, 2}, {Field::Hour, 2}, {Field::Skip, 58},
          {Field::Temp, 4}},
         0, 0, 0, 0, 0, TempUnit::TenthsCelsius, TimeRule::DayIfNonZero, 0, 0},
        {"SUNCODE", 0, {{Field::Skip, 8}, {Field::Temp, 4}}, 0, 0, 0, 0, 0, TempUnit::TenthsCelsius,
         TimeRule::HourCounted, 1, 1},
        {"MATCH", 0, {{Field::Skip, 4}, {Field::Temp, 4}}, 0, 0, 0, 0, 0, TempUnit::TenthsCelsius,
         TimeRule::HourCounted, 1, 4},
    }};
    return layouts;
}

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The progress meter counts a year of hourly records as 100 %.
constexpr double kRecordsPerYear = 8760;

bool IsBlank(const std::string& line) { return Trim(line).empty(); }

bool ToInt(const std::string& text, int& value) {
    double d = 0;
    if (!ParseDouble(Trim(text), d) || !std::isfinite(d) || std::fabs(d) > 1e9) return false;
    // Whole numbers written as reals ("5.0") are taken; a fraction is not an hour or a day.
    if (d != std::floor(d)) return false;
    value = static_cast<int>(d);
    return true;
}

bool ToReal(const std::string& text, double& value) {
    return ParseDouble(Trim(text), value) && std::isfinite(value) && std::fabs(value) <= 1e20;
}

double Celsius(double t, TempUnit unit) {
    switch (unit) {
    case TempUnit::Fahrenheit: return (t - 32) * 5 / 9;
    case TempUnit::TenthsCelsius: return t / 10;
    default: return t;
    }
}

std::string TimeText(TimeRule rule, int day, int hour) {
    const std::string h = std::to_string(hour) + "h";
    switch (rule) {
    case TimeRule::DayAlways: return std::to_string(day) + "d" + h;
    case TimeRule::DayIfNonZero: return day == 0 ? h : std::to_string(day) + "d" + h;
    default: return h;
    }
}

std::string LineError(int lineNo, const std::string& what, const std::string& path) {
    return LangMenuText(352) + "! Line " + std::to_string(lineNo) + (path.empty() ? std::string() : " of " + path) +
           ": " + what;
}

struct Record {
    bool hasMonth = false, hasDay = false, hasHour = false;
    int month = 0, day = 0, hour = 0;
    double temp = 0;
};

// Cuts the fixed fields off a line; `rest` keeps what follows them.
bool ReadFixed(const ClimateLayout& L, const std::string& line, Record& r, std::string& rest, std::string& error) {
    std::size_t pos = 0;
    for (const FixedField& f : L.fixed) {
        const std::string text = pos < line.size() ? line.substr(pos, static_cast<std::size_t>(f.width)) : std::string();
        pos += static_cast<std::size_t>(f.width);
        if (f.field == Field::Skip) continue;
        bool ok = false;
        switch (f.field) {
        case Field::Month: ok = ToInt(text, r.month), r.hasMonth = true; break;
        case Field::Day: ok = ToInt(text, r.day), r.hasDay = true; break;
        case Field::Hour: ok = ToInt(text, r.hour), r.hasHour = true; break;
        case Field::Temp: ok = ToReal(text, r.temp); break;
        default: break;
        }
        if (!ok) {
            if (text.empty()) {
                error = std::string("the line ends before all its fields");
            } else {
                error = std::string(1, '"');
                error += Trim(text);
                error += "\" is not a number";
            }
            return false;
        }
    }
    rest = pos < line.size() ? line.substr(pos) : std::string();
    return true;
}

bool ReadFreeNumbers(const std::string& text, int count, std::vector<std::string>& words, std::string& error) {
    std::istringstream in(text);
    std::string word;
    words.clear();
    while (static_cast<int>(words.size()) < count && in >> word) words.push_back(word);
    if (static_cast<int>(words.size()) < count) {
        error = "the line ends before all its fields";
        return false;
    }
    return true;
}

}  // namespace

std::string ClimateFormatName(ClimateFormat format) { return Layouts()[static_cast<std::size_t>(format)].name; }

int DayOfYear(int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > (month == 2 ? 29 : kMonthDays[month - 1])) return -1;
    int d = day - 1;
    for (int m = 1; m < month; ++m) d += kMonthDays[m - 1];
    return d;
}

namespace {

// Lines of a vector or of a TextLines, as strings.
template <typename Lines>
ClimateImportResult Import(const Lines& fileLines, ClimateFormat format, const ClimateProgress& progress,
                           const std::string& path) {
    const ClimateLayout& L = Layouts()[static_cast<std::size_t>(format)];
    ClimateImportResult res;
    auto fail = [&](int lineNo, const std::string& what) {
        res.ok = false;
        res.lines.clear();
        res.message = LineError(lineNo, what, path);
        return res;
    };
    // False once the table is full: a file of more records than a step table holds is
    // refused at the first record too many, before its lines take the memory.
    auto emit = [&](double tempC, const std::string& timeText) {
        if (res.lines.size() >= kMaxStepTableLines) return false;
        res.lines.push_back(timeText + "\t" + FormatReal(8, true, tempC));
        return true;
    };
    // A file without a single record (empty, a header alone, leap days alone) is no climate
    // data: taking it would leave the step table empty, and a later save would write that
    // empty table over the function file.
    auto done = [&]() {
        if (res.lines.empty()) {
            res.ok = false;
            res.message = LangMenuText(352) + "! " + (path.empty() ? std::string("The file") : path) +
                          " holds no records.";
            return res;
        }
        res.ok = true;
        return res;
    };
    auto full = [&](int lineNo) {
        return fail(lineNo, "more records than a step table holds (" + std::to_string(kMaxStepTableLines) + ")");
    };
    auto tick = [&]() {
        ++res.records;
        if (res.records % 100 == 0 && progress &&
            !progress(static_cast<int>(RoundEven(res.records / kRecordsPerYear * 100)))) {
            res.cancelled = true;
            return false;
        }
        return true;
    };

    std::size_t first = std::min(static_cast<std::size_t>(L.headerLines), fileLines.size());

    if (L.streamNumbers > 0) {
        // Numbers run on across lines; a record is complete after streamNumbers of them.
        std::vector<std::string> numbers;
        int recordLine = 0;
        bool firstRecord = true;
        for (std::size_t i = first; i < fileLines.size(); ++i) {
            std::istringstream in{std::string(fileLines[i])};
            std::string word;
            while (in >> word) {
                if (numbers.empty()) recordLine = static_cast<int>(i + 1);
                numbers.push_back(word);
                if (static_cast<int>(numbers.size()) < L.streamNumbers) continue;
                const int lineNo = static_cast<int>(i + 1);
                int hour = 0;
                double temp = 0;
                if (!ToInt(numbers[static_cast<std::size_t>(L.restHour - 1)], hour))
                    return fail(lineNo, "\"" + numbers[static_cast<std::size_t>(L.restHour - 1)] + "\" is not an hour");
                if (!ToReal(numbers[static_cast<std::size_t>(L.restTemp - 1)], temp))
                    return fail(lineNo, "\"" + numbers[static_cast<std::size_t>(L.restTemp - 1)] + "\" is not a number");
                numbers.clear();
                if (!tick()) return res;
                // Records after the first without a positive hour of the year are repeats.
                if (!firstRecord && hour <= 0) continue;
                firstRecord = false;
                if (!emit(Celsius(temp, L.unit), TimeText(L.rule, 0, hour))) return full(lineNo);
            }
        }
        if (!numbers.empty()) return fail(recordLine, "the file ends within a record");
        return done();
    }

    int counted = 0;
    for (std::size_t i = first; i < fileLines.size(); ++i) {
        const std::string line(fileLines[i]);
        const int lineNo = static_cast<int>(i + 1);
        if (IsBlank(line)) continue;
        Record r;
        std::string rest, error;
        if (!ReadFixed(L, line, r, rest, error)) return fail(lineNo, error);
        if (L.restNumbers > 0) {
            std::vector<std::string> words;
            if (!ReadFreeNumbers(rest, L.restNumbers, words, error)) return fail(lineNo, error);
            auto word = [&](int pos) -> const std::string& { return words[static_cast<std::size_t>(pos - 1)]; };
            auto bad = [&](int pos) { return fail(lineNo, "\"" + word(pos) + "\" is not a number"); };
            if (L.restDay > 0 && !ToInt(word(L.restDay), r.day)) return bad(L.restDay);
            if (L.restHour > 0 && !ToInt(word(L.restHour), r.hour)) return bad(L.restHour);
            if (L.restTemp > 0 && !ToReal(word(L.restTemp), r.temp)) return bad(L.restTemp);
        }
        if (!tick()) return res;

        int day = L.restDay > 0 ? r.day : 0;
        int hour = r.hour;
        if (r.hasMonth) {
            if (r.month == 2 && r.day == 29) {
                // The table's year has no leap day; taking it would shift March by a day.
                ++res.leapDaysSkipped;
                continue;
            }
            day = DayOfYear(r.month, r.day);
            if (day < 0)
                return fail(lineNo, "no such date: month " + std::to_string(r.month) + ", day " + std::to_string(r.day));
        }
        if (L.rule == TimeRule::HourCounted) hour = L.hourStart + L.hourStride * counted;
        ++counted;
        if (!emit(Celsius(r.temp, L.unit), TimeText(L.rule, day, hour))) return full(lineNo);
    }
    return done();
}

}  // namespace

ClimateImportResult ImportClimate(const std::vector<std::string>& fileLines, ClimateFormat format,
                                  const ClimateProgress& progress) {
    return Import(fileLines, format, progress, std::string());
}

ClimateImportResult ImportClimate(const TextLines& fileLines, ClimateFormat format, const ClimateProgress& progress,
                                  const std::string& path) {
    return Import(fileLines, format, progress, path);
}

std::string LeapDayNote(const ClimateImportResult& result) {
    if (result.leapDaysSkipped == 0) return {};
    return std::to_string(result.leapDaysSkipped) +
           " records of 29 February were skipped: the step table counts years of 365 days.";
}

}  // namespace nodra
