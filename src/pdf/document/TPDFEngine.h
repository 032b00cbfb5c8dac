#pragma once
// The low-level object writer: hands out object numbers, records each
// object's file offset and writes object frames, lines, streams and the
// cross-reference table.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/document/PDFTypes.h"
#include "pdf/document/TPDFOutputFile.h"

namespace cvp::pdf {

class TPDFFont;

class TPDFEngine {
public:
    explicit TPDFEngine(int resolution = 72);
    ~TPDFEngine();
    TPDFEngine(const TPDFEngine&) = delete;
    TPDFEngine& operator=(const TPDFEngine&) = delete;

    // The output (not owned); nullptr releases it.
    void SetStream(TPDFOutputFile* stream) { stream_ = stream; }
    TPDFOutputFile* Stream() const { return stream_; }

    int NewObjectNumber();
    int ObjectCount() const { return static_cast<int>(offsets_.size()); }
    // Forgets every number handed out; the next one is 1 again.
    void ResetNumbering() { offsets_.clear(); }

    void StartObject(int number, bool withDictionary = true);
    void PutLine(std::string_view text, bool lineEnd = true) {
        Out().Write(text);
        if (lineEnd)
            Out().Write("\r\n");
    }
    void EndObject(bool dictionaryOpen = true);
    void StartStream();
    void EndStream();
    // Writes raw stream data.
    void PutData(std::string_view data) { Out().Write(data); }

    // The stream part of a content object after the caller's own dictionary
    // lines: "/Length", the filter when compressed, and the data. Content is
    // the joined content text; it is compressed here when the engine's
    // compression is on unless alreadyCompressed says it was.
    void WriteContentStream(std::string_view data, bool alreadyCompressed);

    void WriteXrefAndTrailer(int catalog, int info, std::string_view fileId, int encrypt);

    uint64_t Position() const { return stream_ ? stream_->Position() : 0; }

    int Compression() const { return compression_; }
    void SetCompression(int compression) { compression_ = compression; }
    int Resolution() const { return resolution_; }
    void SetResolution(int resolution) { resolution_ = resolution; }
    TPDFSecurityState SecurityState() const { return security_; }
    void SetSecurityState(TPDFSecurityState state) { security_ = state; }
    const std::string& FileID() const { return fileId_; }
    void SetFileID(std::string id) { fileId_ = std::move(id); }

    // The document's font objects, shared by all pages and forms.
    std::vector<std::unique_ptr<TPDFFont>>& Fonts() { return fonts_; }

private:
    TPDFOutputFile& Out();

    TPDFOutputFile* stream_ = nullptr;
    std::vector<uint64_t> offsets_;  // 0 while the object is not written
    int compression_ = 1;
    int resolution_;
    TPDFSecurityState security_ = ssNone;
    std::string fileId_;
    std::vector<std::unique_ptr<TPDFFont>> fonts_;
};

}  // namespace cvp::pdf
