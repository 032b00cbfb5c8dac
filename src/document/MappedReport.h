#pragma once
// A report too large to copy, read straight from its file mapped into memory:
// for the usual shape of a large report (UTF-8 or Windows-1252 text in LF or
// CR LF lines), where its lines are the file's own bytes.

#include <cstddef>
#include <optional>

#include "document/DocumentLines.h"
#include "document/DocumentReader.h"

namespace cvp::document {

// Regular files of at least this many bytes are mapped instead of copied.
size_t MapReportsFrom();
void SetMapReportsFrom(size_t bytes);
// A mapped report is read by a thread per part of it; tests set how many
// parts (0: as its size and the cores allow).
void SetMapReportParts(size_t parts);

// The lines of the regular file open as fd, of `size` bytes, read with the
// encoding found automatically, as ReadDocumentFile reads them. None when the
// text needs changing to be read (UTF-16, CP437, lines that end at a lone CR):
// the caller copies it instead.
std::optional<DocumentLines> MapReport(int fd, size_t size, DocumentReadNotes* notes);

}  // namespace cvp::document
