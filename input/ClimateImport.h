#pragma once
// Hourly climate files of seven formats turned into the step lines of function 1: one
// "time<TAB>temperature" line per record, the time as Hh or DdHh (D days of a year without
// leap days, H hours), the temperature in °C.

#include <functional>
#include <string>
#include <vector>

#include "core/TextFile.h"

namespace nodra {

enum class ClimateFormat { Trnsys = 0, Meteonorm, Helios, Doe, Tmy2, Suncode, Match };
inline constexpr int kNumClimateFormats = 7;

// The format's name as the format dialog lists it.
std::string ClimateFormatName(ClimateFormat format);

// Day of the year (0 for 1 January) of a month 1..12 and a day of the month, with February
// of 28 days; −1 when the month or the day lies outside its range.
int DayOfYear(int month, int day);

struct ClimateImportResult {
    bool ok = false;
    bool cancelled = false;
    std::vector<std::string> lines;  // the step lines, complete only when ok
    int records = 0;                 // records read (skipped ones included)
    int leapDaysSkipped = 0;         // records of 29 February left out
    std::string message;             // why it failed, naming the line or that there was no record
};

// Progress in percent of a year of hourly records; returning false cancels the import.
using ClimateProgress = std::function<bool(int percent)>;

// Reads the lines of a climate file. Nothing is kept from a file that fails: the caller
// takes `lines` only when `ok`. A file of more records than a step table holds
// (core/FileLimits.h) fails at the first record too many; a file without any record fails
// too ("Error reading file! PATH holds no records.").
ClimateImportResult ImportClimate(const std::vector<std::string>& fileLines, ClimateFormat format,
                                  const ClimateProgress& progress = {});
// The same for the lines of the file at `path`, which the failure message names
// ("Error reading file! Line 3 of PATH: ...").
ClimateImportResult ImportClimate(const TextLines& fileLines, ClimateFormat format, const ClimateProgress& progress,
                                  const std::string& path);

// The text of the information box after a good import that skipped leap days (empty when
// none was skipped).
std::string LeapDayNote(const ClimateImportResult& result);

}  // namespace nodra
