#pragma once
// Reporting problems to the user: the info log, a message box or, in batch mode, the batch log.

#include <string>

#include "core/Host.h"

namespace nodra {

struct Problem;

// The one routine that reports a problem to the user.
void ReportMessage(Problem& P, const std::string& text);
// "Error - " + the text of a run-time or I/O error code + "." + text, to the status bar and
// through ReportMessage.
void ShowRunError(Problem& P, int code, const std::string& text);
// The fixed text of an error code ("File not found", ...).
std::string RunErrorText(int code);
// An information box; in batch mode a line in the batch log instead (Host::batchNotice: a job
// without windows also writes it to standard error).
void InfoBox(Problem& P, const std::string& text);
// The same under a caption of its own.
void InfoBox(Problem& P, const std::string& caption, const std::string& text);
// A warning box; in batch mode a line in the batch log, as an information box.
void WarningBox(Problem& P, const std::string& text);
// A line on standard error, for whoever started the program (a batch job's script, a
// terminal). Messages quote outside text (a file's line, a name): it goes out as ShownText
// shows it, never as control sequences.
void StandardErrorLine(const std::string& text);
// A question. In batch mode it takes its default answer at once, and the question and the
// answer go to the batch log.
Answer Ask(Problem& P, const std::string& text, Buttons buttons, Answer defaultAnswer);

}  // namespace nodra
