#pragma once
// A PDF written whole or not at all: the pages go to a temporary file beside the target,
// which replaces the target only when every byte was written and the writer finished. A
// full disk or a folder that cannot be written leaves the old file as it was.

#include <QString>
#include <functional>

class QPdfWriter;

namespace nodra {

// Makes a QPdfWriter on a temporary file beside `path`; `paint` sets it up and paints the
// pages, returning false when painting did not happen (a painter that could not begin or
// end). True when `path` now holds the new PDF; otherwise `error` says why.
bool WritePdfFile(const QString& path, const std::function<bool(QPdfWriter&)>& paint, QString& error);

}  // namespace nodra
