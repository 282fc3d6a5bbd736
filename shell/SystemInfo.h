#pragma once
// The system-information report: the computer, the operating system, the regional settings
// and the program's folders, one "label: value" line each, for the user to copy into a
// message to the maker.

#include <string>
#include <vector>

namespace nodra {

// Facts that come from the machine. Collected by CollectSystemFacts; tests fill their own.
struct SystemFacts {
    std::string computerName, userName, buildDate;
    std::string distribution, kernel, architecture;
    std::string macAddress;
    int processorCount = 0;
    std::string processorName;
    bool is64Bit = false, isAdministrator = false;
    std::string biosVendor, systemManufacturer;
    std::string memInfo;  // the text of /proc/meminfo
    std::string qtVersion;
    std::vector<std::string> screens;  // "1920 x 1080" per screen, the primary first
    // Regional settings.
    std::string country, language, decimalPoint, thousandsSeparator, currencySymbol, dateSeparator,
        timeSeparator;
    int firstDayOfWeek = 0;  // 0 = Monday
    // Folders.
    std::string documents, userData, sharedData, programFolder, downloads;
    std::string startupDir, currentDir, defaultSavePath;
};

// The machine's facts (screens are the window side's to add).
SystemFacts CollectSystemFacts();

// One report line: the label padded to 35 characters (a longer one is not cut), ": ", value.
std::string SysInfoLine(const std::string& label, const std::string& value);

// "MemTotal" and "MemAvailable" of a /proc/meminfo text, in MiB (−1 when missing).
long MemInfoMiB(const std::string& memInfo, const std::string& key);

// The lines of the report.
std::vector<std::string> SystemInfoLines(const SystemFacts& facts);

}  // namespace nodra
