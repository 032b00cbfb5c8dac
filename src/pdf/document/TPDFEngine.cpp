/*
 * Writes PDF objects through a borrowed output stream. NewObjectNumber hands out numbers,
 * StartObject records the current file position for a number, and WriteXrefAndTrailer turns the
 * recorded positions into the cross-reference table. Every write goes through Out, which raises
 * when no stream is set.
 */
#include "pdf/document/TPDFEngine.h"

#include <cstdio>

#include "pdf/document/EPDFError.h"
#include "pdf/document/PDFFormat.h"
#include "pdf/document/TPDFCompressionStream.h"
#include "pdf/fonts/TPDFFont.h"

namespace cvp::pdf {

TPDFEngine::TPDFEngine(int resolution) : resolution_(resolution) {}

TPDFEngine::~TPDFEngine() = default;

TPDFOutputFile& TPDFEngine::Out() {
    if (!stream_)
        throw EPDFError("Generation PDF file not activated");
    return *stream_;
}

// Numbers are 1-based and dense, because each is the new size of offsets_: the first call after a
// reset gives 1, and its offset stays 0 until StartObject runs.
int TPDFEngine::NewObjectNumber() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
}

void TPDFEngine::StartObject(int number, bool withDictionary) {
    if (number < 1 || number > ObjectCount())
        throw EPDFError("Out of range");
    offsets_[number - 1] = Position();
    std::string line;
    AppendInt(line, number);
    line += withDictionary ? " 0 obj<<" : " 0 obj";
    PutLine(line);
}

void TPDFEngine::EndObject(bool dictionaryOpen) {
    PutLine(dictionaryOpen ? ">>\nendobj" : "\nendobj");
}

void TPDFEngine::StartStream() {
    PutLine(">>\nstream");
}

void TPDFEngine::EndStream() {
    PutLine("endstream\nendobj");
}

void TPDFEngine::WriteContentStream(std::string_view data, bool alreadyCompressed) {
    std::string compressed;
    // When compression is off, the data is written as given and with no filter, whatever
    // alreadyCompressed says; /Length counts the bytes actually written.
    bool flate = compression_ == 1;
    if (flate && !alreadyCompressed) {
        compressed = FlateCompress(data);
        data = compressed;
    }
    std::string line = "/Length ";
    AppendInt(line, static_cast<int64_t>(data.size()));
    PutLine(line);
    if (flate)
        PutLine("/Filter /FlateDecode");
    StartStream();
    PutData(data);
    EndStream();
}

void TPDFEngine::WriteXrefAndTrailer(int catalog, int info, std::string_view fileId, int encrypt) {
    uint64_t start = Position();
    int count = ObjectCount();
    std::string text;
    // Each entry is exactly 20 bytes (10-digit offset, space, 5-digit generation, space, flag,
    // CRLF), as reserve assumes; for example, offset 1234 gives "0000001234 00000 n\r\n". Entry 0
    // is the free-list head, which is why /Size is count+1.
    text.reserve(64 + 20 * static_cast<size_t>(count + 1));
    text += "xref\r\n0 ";
    AppendInt(text, count + 1);
    text += "\r\n0000000000 65535 f\r\n";
    for (uint64_t offset : offsets_) {
        // An object that never got written must not point into the file.
        if (offset == 0) {
            text += "0000000000 65535 f\r\n";
            continue;
        }
        // Ten digits cap the offset; the table is built in memory first, so this failure writes
        // none of it.
        if (offset > 9999999999ull)
            throw EPDFError("File too large for a PDF cross-reference table");
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n",
                      static_cast<unsigned long long>(offset));
        text += entry;
    }
    text += "trailer\r\n<<\r\n/Size ";
    AppendInt(text, count + 1);
    text += "\r\n/Root " + Reference(catalog) + "\r\n/Info " + Reference(info) + "\r\n";
    // An encrypt number of zero means no /Encrypt entry is written.
    if (encrypt != 0)
        text += "/Encrypt " + Reference(encrypt) + "\r\n";
    text += "/ID [<";
    text += fileId;
    text += "><";
    text += fileId;
    text += ">]\r\n>>\r\nstartxref\r\n";
    AppendInt(text, static_cast<int64_t>(start));
    text += "\r\n%%EOF\r\n";
    PutData(text);
}

}  // namespace cvp::pdf
