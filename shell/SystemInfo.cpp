/*
 * Gathers facts about the machine, user, locale and folders from Qt, the environment and the /proc
 * and /sys texts into a SystemFacts, then turns them into the labelled lines of the system
 * information. CollectSystemFacts fills the record once; SystemInfoLines only formats it, aligning
 * labels with SysInfoLine and reading memory sizes out of the stored /proc/meminfo text with
 * MemInfoMiB. A system text that cannot be read leaves its field empty.
 */
#include "shell/SystemInfo.h"

#include <QCoreApplication>
#include <QLocale>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <cstdio>
#include <sstream>
#include <unistd.h>

#include "core/TextFile.h"
#include "shell/Folders.h"

namespace nodra {

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// The system's own texts (/proc/cpuinfo and the like): their first MiB, or nothing.
std::string ReadSmallFile(const char* path) {
    // The size of a /proc file says nothing of its text, so it is read up to the limit; the
    // `whole` flag is not looked at, so a longer text is simply cut, and a failed read gives an
    // empty string.
    constexpr FileReadLimit kSystemText{"system text", kMiB};
    std::string bytes, error;
    bool whole = false;
    if (!ReadFileHead(path, kSystemText, bytes, whole, error)) return std::string();
    return bytes;
}

std::string FirstLine(const std::string& text) {
    // With no newline, find gives npos and substr keeps the whole text; the trailing newline of a
    // sysfs file is cut here, and trailing "\r" and blanks below.
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

std::string CpuModel(const std::string& cpuinfo) {
    std::istringstream in(cpuinfo);
    std::string line;
    while (std::getline(in, line)) {
        // rfind(x, 0) == 0 is a prefix test. The first line starting "model name" or "Model" wins;
        // "model name\t: X" yields "X" after the colon with its leading blanks stripped.
        if (line.rfind("model name", 0) != 0 && line.rfind("Model", 0) != 0) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string v = line.substr(colon + 1);
        while (!v.empty() && v.front() == ' ') v.erase(v.begin());
        return v;
    }
    return std::string();
}

// The character between the fields of a date or time format ("dd.MM.yyyy" gives ".").
std::string Separator(const QString& format) {
    // The first character that is neither a letter nor a quote; empty when the format has none.
    for (const QChar c : format)
        if (!c.isLetter() && c != QLatin1Char('\'')) return S(QString(c));
    return std::string();
}

// "Dec 12 2026" (the compiler's date) as "Dec 12, 2026".
std::string BuildDate() {
    std::string d = __DATE__;
    const auto last = d.rfind(' ');
    std::string head = d.substr(0, last);
    // Single-digit days are padded with a blank: "Jan  8".
    const auto twoBlanks = head.find("  ");
    if (twoBlanks != std::string::npos) head.erase(twoBlanks, 1);
    // "Dec 12 2026": last is the blank before the year, head "Dec 12", tail " 2026", giving "Dec
    // 12, 2026".
    return head + "," + d.substr(last);
}

}  // namespace

SystemFacts CollectSystemFacts() {
    SystemFacts f;
    f.computerName = S(QSysInfo::machineHostName());
    // USER first, LOGNAME only when USER is unset; empty when neither exists.
    f.userName = S(qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME")));
    f.buildDate = BuildDate();
    f.distribution = S(QSysInfo::prettyProductName());
    f.kernel = S(QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion());
    f.architecture = S(QSysInfo::currentCpuArchitecture());
    // Takes the first interface Qt lists that is not loopback and has a hardware address; empty
    // when there is none.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack) || i.hardwareAddress().isEmpty()) continue;
        f.macAddress = S(i.hardwareAddress());
        break;
    }
    f.processorCount = QThread::idealThreadCount();
    f.processorName = CpuModel(ReadSmallFile("/proc/cpuinfo"));
    // WordSize is the pointer width of this build, not of the running system.
    f.is64Bit = QSysInfo::WordSize == 64;
    // An effective user id of 0 counts as administrator.
    f.isAdministrator = geteuid() == 0;
    f.biosVendor = FirstLine(ReadSmallFile("/sys/class/dmi/id/bios_vendor"));
    f.systemManufacturer = FirstLine(ReadSmallFile("/sys/class/dmi/id/sys_vendor"));
    // Kept as raw text; SystemInfoLines picks the totals out of it later.
    f.memInfo = ReadSmallFile("/proc/meminfo");
    f.qtVersion = qVersion();

    const QLocale l = QLocale::system();
    f.country = S(QLocale::territoryToString(l.territory()));
    f.language = S(QLocale::languageToString(l.language()));
    f.decimalPoint = S(l.decimalPoint());
    f.thousandsSeparator = S(l.groupSeparator());
    f.currencySymbol = S(l.currencySymbol());
    f.dateSeparator = Separator(l.dateFormat(QLocale::ShortFormat));
    f.timeSeparator = Separator(l.timeFormat(QLocale::ShortFormat));
    // Qt numbers Monday 1 to Sunday 7, so this gives Monday 0 to Sunday 6.
    f.firstDayOfWeek = static_cast<int>(l.firstDayOfWeek()) - 1;

    const auto first = [](QStandardPaths::StandardLocation where) {
        const QStringList all = QStandardPaths::standardLocations(where);
        return all.isEmpty() ? std::string() : S(all.first());
    };
    f.documents = first(QStandardPaths::DocumentsLocation);
    f.userData = first(QStandardPaths::GenericDataLocation);
    const QStringList shared = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // The second data location stands for the data of all users; empty when the list has one entry
    // only.
    f.sharedData = shared.size() > 1 ? S(shared.at(1)) : std::string();
    // applicationDirPath needs the application object, so without one the field stays empty.
    if (QCoreApplication::instance()) f.programFolder = S(QCoreApplication::applicationDirPath());
    f.downloads = first(QStandardPaths::DownloadLocation);
    const Folders& folders = TheFolders();
    f.startupDir = folders.StartupDir;
    // The folder the program works in now: opening a data file enters its folder.
    f.currentDir = CurrentFolder();
    f.defaultSavePath = folders.DefaultSavePath;
    return f;
}

std::string SysInfoLine(const std::string& label, const std::string& value) {
    std::string line = label;
    // Labels are padded with blanks to 35 characters so the colons line up; a longer label is not
    // cut. "Kernel" becomes "Kernel" plus 29 blanks, then ": value".
    if (line.size() < 35) line.resize(35, ' ');
    return line + ": " + value;
}

long MemInfoMiB(const std::string& memInfo, const std::string& key) {
    std::istringstream in(memInfo);
    std::string line;
    while (std::getline(in, line)) {
        // Testing for key + ":" keeps a key from matching a longer one that begins with it.
        if (line.rfind(key + ":", 0) != 0) continue;
        long kib = 0;
        if (std::sscanf(line.c_str() + key.size() + 1, "%ld", &kib) != 1) return -1;
        // Rounds to the nearest MiB: 16318480 kB gives (16318480 + 512) / 1024 = 15936. A key that
        // is missing, or whose number does not parse, gives -1.
        return (kib + 512) / 1024;  // kB in /proc/meminfo are KiB
    }
    return -1;
}

std::vector<std::string> SystemInfoLines(const SystemFacts& f) {
    const auto yes = [](bool b) { return std::string(b ? "Yes" : "No"); };
    const auto mib = [&f](const char* key) {
        const long v = MemInfoMiB(f.memInfo, key);
        // A size that cannot be read shows as an empty value, the label still printed.
        return v < 0 ? std::string() : std::to_string(v) + " MB";
    };
    std::vector<std::string> r;
    r.push_back(SysInfoLine("Computer Name", f.computerName));
    r.push_back(SysInfoLine("User Name", f.userName));
    r.push_back(SysInfoLine("Version ", "9.01. " + f.buildDate));
    r.push_back(SysInfoLine("Description", f.distribution));
    r.push_back(SysInfoLine("Kernel", f.kernel));
    r.push_back(SysInfoLine("Architecture", f.architecture));
    r.push_back(SysInfoLine("MAC Address", f.macAddress));
    r.push_back(SysInfoLine("Processor Count", std::to_string(f.processorCount)));
    r.push_back(SysInfoLine("Processor Name", f.processorName));
    r.push_back(SysInfoLine("Is 64 Bit?", yes(f.is64Bit)));
    r.push_back(SysInfoLine("Is Administrator?", yes(f.isAdministrator)));
    r.push_back(SysInfoLine("BIOS Vender", f.biosVendor));
    r.push_back(SysInfoLine("System Manufacturer", f.systemManufacturer));
    r.push_back(SysInfoLine("Total Memory", mib("MemTotal")));
    r.push_back(SysInfoLine("Available Memory", mib("MemAvailable")));
    r.push_back(SysInfoLine("Qt Version", f.qtVersion));
    // One line per screen, numbered from 1; none when the list is empty.
    for (std::size_t k = 0; k < f.screens.size(); ++k)
        r.push_back(SysInfoLine("Screen " + std::to_string(k + 1), f.screens[k]));
    // Blank lines separate the machine, locale and folder groups.
    r.push_back("");
    r.push_back(SysInfoLine("Country", f.country));
    r.push_back(SysInfoLine("Language", f.language));
    r.push_back(SysInfoLine("Decimal point", f.decimalPoint));
    r.push_back(SysInfoLine("Thousands Separator", f.thousandsSeparator));
    r.push_back(SysInfoLine("Currency Symbol", f.currencySymbol));
    r.push_back(SysInfoLine("Date field separator", f.dateSeparator));
    r.push_back(SysInfoLine("Time field separator", f.timeSeparator));
    r.push_back(SysInfoLine("First day of week", std::to_string(f.firstDayOfWeek)));
    r.push_back("");
    r.push_back(SysInfoLine("Documents", f.documents));
    r.push_back(SysInfoLine("Application Data (user)", f.userData));
    r.push_back(SysInfoLine("Application Data (all users)", f.sharedData));
    r.push_back(SysInfoLine("Program folder", f.programFolder));
    r.push_back(SysInfoLine("Downloads", f.downloads));
    r.push_back("");
    // These three lines are written without SysInfoLine's padding.
    r.push_back("Start up directory: " + f.startupDir);
    r.push_back("Current directory: " + f.currentDir);
    // The folder names of this program already end in "/".
    r.push_back("Default save path: " + WithSlash(f.defaultSavePath));
    return r;
}

}  // namespace nodra
