#pragma once
// Helpers for the EMF tests: building records byte by byte, files, and
// running the outside EMF readers.

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "emf/EmfBytes.h"
#include "emf/EmfReader.h"
#include "emf/EmfRecordTypes.h"

namespace cvp::emf::test {

// One record, built field by field; nSize is filled in from the length
// unless ForceSize was called.
class Rec {
public:
    explicit Rec(uint32_t type) {
        PutU32(bytes_, type);
        PutU32(bytes_, 0);
    }
    Rec& U8(uint8_t v) { return PutU8(bytes_, v), *this; }
    Rec& U16(uint16_t v) { return PutU16(bytes_, v), *this; }
    Rec& U32(uint32_t v) { return PutU32(bytes_, v), *this; }
    Rec& I32(int32_t v) { return PutI32(bytes_, v), *this; }
    Rec& I16(int16_t v) { return PutU16(bytes_, uint16_t(v)), *this; }
    Rec& F32(float v) { return PutF32(bytes_, v), *this; }
    Rec& Zeros(size_t n) { return PutZeros(bytes_, n), *this; }
    Rec& Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return I32(l).I32(t).I32(r).I32(b); }
    Rec& Pad4() {
        while (bytes_.size() % 4)
            bytes_.push_back(0);
        return *this;
    }
    Rec& ForceSize(uint32_t size) {
        forced_ = size;
        hasForced_ = true;
        return *this;
    }
    size_t Length() const { return bytes_.size(); }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out = bytes_;
        PatchU32(out, 4, hasForced_ ? forced_ : uint32_t(out.size()));
        return out;
    }

private:
    std::vector<uint8_t> bytes_;
    uint32_t forced_ = 0;
    bool hasForced_ = false;
};

// An EmfRecord over bytes that must outlive it.
inline EmfRecord AsRecord(const std::vector<uint8_t>& bytes, size_t offset = 0) {
    EmfRecord r;
    r.type = bytes.size() >= 4 ? LoadU32(bytes.data()) : 0;
    r.offset = offset;
    r.data = std::span<const uint8_t>(bytes);
    return r;
}

// A 108-byte header record for a metafile of the given total size and record count.
inline std::vector<uint8_t> HeaderRecord(uint32_t totalBytes, uint32_t records,
                                         uint16_t handles = 1) {
    Rec h(EMR_HEADER);
    h.Rect(0, 0, 99, 99).Rect(0, 0, 846, 846);
    h.U32(ENHMETA_SIGNATURE).U32(EMF_VERSION).U32(totalBytes).U32(records);
    h.U16(handles).U16(0).U32(0).U32(0).U32(0);
    h.I32(2550).I32(3300).I32(216).I32(279);
    h.U32(0).U32(0).U32(0).I32(215900).I32(279400);
    return h.Bytes();
}

inline std::vector<uint8_t> EofRecord() {
    return Rec(EMR_EOF).U32(0).U32(16).U32(20).Bytes();
}

// A whole metafile: header, the records given, EMR_EOF.
inline std::vector<uint8_t> MakeEmf(const std::vector<std::vector<uint8_t>>& records,
                                    uint16_t handles = 1) {
    std::vector<uint8_t> body;
    for (const auto& r : records)
        body.insert(body.end(), r.begin(), r.end());
    auto eof = EofRecord();
    body.insert(body.end(), eof.begin(), eof.end());
    const uint32_t total = uint32_t(108 + body.size());
    auto out = HeaderRecord(total, uint32_t(records.size() + 2), handles);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// An EMR_EXTTEXTOUTW/A record up to its offDx field; the caller appends the
// string and spacing array.
inline Rec TextRecord(uint32_t type, uint32_t chars, uint32_t offString, uint32_t options,
                      uint32_t offDx) {
    Rec r(type);
    r.Rect(0, 0, 10, 10).U32(GM_COMPATIBLE).F32(1).F32(1);
    r.I32(5).I32(6).U32(chars).U32(offString).U32(options);
    if (!(options & ETO_NO_RECT))
        r.Rect(0, 0, -1, -1);
    r.U32(offDx);
    return r;
}

// A 2 x 2, 8-bit DIB with a full colour table.
inline std::vector<uint8_t> Dib8(int32_t width, int32_t height, uint32_t tableEntries,
                                 uint32_t clrUsed = 0) {
    Rec info(40);  // the "type" slot holds biSize (40), the "size" slot biWidth
    info.ForceSize(uint32_t(width));
    info.I32(height).U16(1).U16(8).U32(BI_RGB).U32(0).I32(0).I32(0).U32(clrUsed).U32(0);
    for (uint32_t i = 0; i < tableEntries; ++i)
        info.U8(uint8_t(i)).U8(0).U8(0).U8(0);
    return info.Bytes();
}

inline std::vector<uint8_t> StretchDIBits(const std::vector<uint8_t>& bmi, uint32_t bitsSize,
                                          uint32_t cbBitsField) {
    Rec r(EMR_STRETCHDIBITS);
    r.Rect(0, 0, 1, 1).I32(0).I32(0).I32(0).I32(0).I32(2).I32(2);
    r.U32(80).U32(uint32_t(bmi.size())).U32(uint32_t(80 + bmi.size())).U32(cbBitsField);
    r.U32(DIB_RGB_COLORS).U32(0x00CC0020).I32(2).I32(2);
    for (uint8_t b : bmi)
        r.U8(b);
    r.Zeros(bitsSize);
    return r.Bytes();
}

inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A fresh directory below the system's temporary folder, removed again by
// the destructor.
class TempDir {
public:
    TempDir() {
        std::string templ =
            (std::filesystem::temp_directory_path() / "cvp-emf-test-XXXXXX").string();
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (char* made = mkdtemp(buf.data()))
            path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

struct RunResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs a shell command with its standard output and error captured in files
// inside dir.
inline RunResult RunCommand(const std::string& command, const std::filesystem::path& dir) {
    const auto outPath = dir / "cmd.stdout";
    const auto errPath = dir / "cmd.stderr";
    const std::string full = command + " >" + ShellQuote(outPath.string()) + " 2>" +
                             ShellQuote(errPath.string()) + " </dev/null";
    const int status = std::system(full.c_str());
    RunResult r;
    if (status != -1 && WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    r.out = ReadFileText(outPath);
    r.err = ReadFileText(errPath);
    return r;
}

inline bool HaveProgram(const std::string& name) {
    const std::string cmd = "command -v " + ShellQuote(name) + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace cvp::emf::test
