/*
 * Maps a metafile font's character-set number to an iconv code page name and a sample character,
 * both read from the one kCharsets table, and converts 8-bit text of those sets to UTF-16.
 * CharsetCodePage and CharsetSample both go through Find, so a set missing from the table gets a
 * null code page and sample 0. CharsetToUtf16 needs a code page and throws EPDFError without one,
 * and also when iconv cannot open that code page or rejects the bytes.
 */
#include "pdf/metafile/TEMWCharsets.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "pdf/document/EPDFError.h"

namespace cvp::pdf {

namespace {

struct TCharsetInfo {
    int Charset;
    const char* CodePage;
    // 0 means any face counts as covering the set, as Covers in the face catalog tests it.
    char32_t Sample;
};

constexpr TCharsetInfo kCharsets[] = {
    {77, "MACINTOSH", 0},    {128, "CP932", 0x3042},  {129, "CP949", 0xAC00},
    {130, "JOHAB", 0xAC00},  {134, "CP936", 0x4E00},  {136, "CP950", 0x4E00},
    {161, "CP1253", 0x0391}, {162, "CP1254", 0x011E}, {163, "CP1258", 0x01A0},
    {177, "CP1255", 0x05D0}, {178, "CP1256", 0x0627}, {186, "CP1257", 0x0100},
    {204, "CP1251", 0x0410}, {222, "CP874", 0x0E01},  {238, "CP1250", 0x0150},
    {255, "CP437", 0},
};

// Linear search that returns a pointer into the static table, which lives for the whole program,
// or nullptr.
const TCharsetInfo* Find(int charset) {
    for (const TCharsetInfo& info : kCharsets)
        if (info.Charset == charset)
            return &info;
    return nullptr;
}

[[noreturn]] void Fail() {
    throw EPDFError("Cannot convert text to unicode");
}

}  // namespace

bool CharsetIsAnsi(int charset) {
    return charset == 0 || charset == 1 || charset == 2;
}

const char* CharsetCodePage(int charset) {
    const TCharsetInfo* info = Find(charset);
    return info ? info->CodePage : nullptr;
}

char32_t CharsetSample(int charset) {
    const TCharsetInfo* info = Find(charset);
    return info ? info->Sample : 0;
}

std::u16string CharsetToUtf16(std::string_view bytes, int charset,
                              std::vector<uint32_t>* unitBytes) {
    const char* codePage = CharsetCodePage(charset);
    if (!codePage)
        Fail();
    iconv_t cd = iconv_open("UTF-16LE", codePage);
    if (cd == iconv_t(-1))
        Fail();
    std::u16string text;
    text.reserve(bytes.size());
    if (unitBytes)
        unitBytes->clear();
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    bool ok = true;
    // One character at a time, so that each knows the bytes it came from.
    while (inLeft > 0) {
        unsigned char unit[4];
        size_t room = 2;
        char* o = reinterpret_cast<char*>(unit);
        size_t outLeft = room;
        size_t before = inLeft;
        size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        // The 2-byte buffer holds exactly one basic-plane unit, so E2BIG with nothing written
        // means the next character needs four bytes; the same call is then retried with the whole
        // 4-byte buffer.
        if (r == size_t(-1) && errno == E2BIG && outLeft == room) {
            // A character outside the basic plane needs a surrogate pair.
            room = 4;
            outLeft = room;
            r = iconv(cd, &in, &inLeft, &o, &outLeft);
        }
        size_t produced = room - outLeft;
        // E2BIG after some output is the normal stop once the buffer is full. Any other error, or
        // a step that writes nothing or consumes no byte, ends the loop so it cannot spin.
        if ((r == size_t(-1) && errno != E2BIG) || produced == 0 || inLeft == before) {
            ok = false;
            break;
        }
        for (size_t k = 0; k + 1 < produced; k += 2) {
            text.push_back(char16_t(unit[k] | (unit[k + 1] << 8)));
            if (unitBytes)
                unitBytes->push_back(k == 0 ? uint32_t(before - inLeft) : 0);
        }
    }
    // The handle is closed before Fail, so it is released on invalid bytes too.
    iconv_close(cd);
    if (!ok)
        Fail();
    return text;
}

}  // namespace cvp::pdf
