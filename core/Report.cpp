/*
 * Maps error codes to fixed texts and routes messages to the user. ReportMessage logs each text,
 * marks that an error was reported and then shows it in a box, or writes it to the batch log in
 * batch mode; ShowRunError builds its message from RunErrorText and passes it on. The boxes and
 * Ask choose between a window and the batch log the same way, and in batch mode Ask returns its
 * default answer without waiting.
 */
#include "core/Report.h"

#include <iostream>

#include "core/Format.h"
#include "core/Problem.h"

namespace nodra {

// Codes without a fixed text come back as their number, so 7 gives "Error message 7".
std::string RunErrorText(int code) {
    switch (code) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "File access denied.";
    case 6: return "Invalid file handle";
    case 12: return "Invalid file access code";
    case 15: return "Invalid drive number";
    case 100: return "Disk read error";
    case 101: return "Disk write error";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    case 106: return "Invalid numeric format";
    case 152: return "No diskette in drive or bad diskette";
    case 200: return "Division by zero";
    case 201: return "Range check error";
    case 202: return "Stack overflow error";
    case 203: return "Heap overflow error";
    case 204: return "Invalid pointer operation";
    case 205: return "Floating point overflow. Use Reset. Please quit and restart NODRA..";
    case 206: return "Floating point underflow";
    case 207: return "Invalid floating point operation. Please quit and restart NODRA..";
    case 300: return "Invalid file for this program";
    case 401: return "Path not found";
    case 402: return "No matching files";
    case 403: return "File doesn't exist";
    case 404: return "Insufficient memory";
    case 405: return "Won't fit on screen";
    case 500: return "File must have extension ";
    case 998: return "UNKNOWN ";
    default: return "Error message " + std::to_string(code);
    }
}

void ReportMessage(Problem& P, const std::string& text) {
    // The next run start asks nothing about switching between steady and transient.
    P.LastRunKind = 0;
    // Every text goes to the info log first, in either mode.
    host().log(text);
    P.ErrorReported = true;
    if (P.BatchMode)
        host().batchLog(text);
    else
        host().info(text);
}

void ShowRunError(Problem& P, int code, const std::string& text) {
    // For code 2 and text " x" the message is "Error - File not found. x": the text follows the
    // period directly, so it must carry its own leading space.
    const std::string message = "Error - " + RunErrorText(code) + "." + text;
    host().status(message);
    ReportMessage(P, message);
}

void InfoBox(Problem& P, const std::string& text) {
    if (P.BatchMode)
        host().batchNotice(text);
    else
        host().info(text);
}

void InfoBox(Problem& P, const std::string& caption, const std::string& text) {
    if (P.BatchMode)
        host().batchNotice(text);
    else
        host().captionedInfo(caption, text);
}

void WarningBox(Problem& P, const std::string& text) {
    if (P.BatchMode)
        host().batchNotice(text);
    else
        host().warning(text);
}

Answer Ask(Problem& P, const std::string& text, Buttons buttons, Answer defaultAnswer) {
    if (!P.BatchMode) return host().ask(text, buttons, defaultAnswer);
    // The answer's integer value picks its name from these four.
    static const char* const names[] = {"OK", "Yes", "No", "Cancel"};
    host().batchLog(text + " -> " + names[static_cast<int>(defaultAnswer)] + " (batch job)");
    return defaultAnswer;
}

// std::endl flushes, so each line reaches whoever started the program at once.
void StandardErrorLine(const std::string& text) { std::cerr << ShownText(text) << std::endl; }

}  // namespace nodra
