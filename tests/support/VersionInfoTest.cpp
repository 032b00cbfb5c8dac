#include "support/VersionInfo.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "TempDir.h"

using namespace cvp::support;

namespace {

const char kBlockText[] =
    "CVPVERSIONBLOCK1\0"
    "FileDescription=Corvane Preview\0"
    "FileVersion= 1.2.3.4 \0"
    "ProductVersion=1.2\0"
    "CompanyName=Corvane\0"
    "InternalName=cvpreview\0"
    "LegalCopyright=Line one\r\nLine two\0"
    "LEGALTRADEMARKS=Mark\0"
    "OriginalFilename=cvpreview\0"
    "Comments=Some comments\0";
const std::string kBlock(kBlockText, sizeof(kBlockText));  // with the closing empty text

// A minimal ELF file: header, one data section named sectionName, the section
// name table and the section header table (null, data, names).
std::string MakeElf(bool is64, bool bigEndian, const std::string& sectionName,
                    const std::string& data) {
    std::string out;
    auto put = [&](uint64_t value, int width) {
        for (int i = 0; i < width; ++i) {
            int shift = bigEndian ? (width - 1 - i) * 8 : i * 8;
            out += static_cast<char>((value >> shift) & 0xff);
        }
    };
    const int word = is64 ? 8 : 4;
    const uint64_t headerSize = is64 ? 64 : 52, entrySize = is64 ? 64 : 40;
    const std::string names = std::string("\0", 1) + sectionName + '\0' + ".shstrtab" + '\0';
    const uint64_t dataOffset = headerSize, namesOffset = dataOffset + data.size();
    const uint64_t tableOffset = namesOffset + names.size();

    out +=
        "\x7f"
        "ELF";
    out += static_cast<char>(is64 ? 2 : 1);
    out += static_cast<char>(bigEndian ? 2 : 1);
    out += '\1';
    out.resize(16, '\0');
    put(2, 2);               // e_type: executable
    put(is64 ? 62 : 3, 2);   // e_machine
    put(1, 4);               // e_version
    put(0, word);            // e_entry
    put(0, word);            // e_phoff
    put(tableOffset, word);  // e_shoff
    put(0, 4);               // e_flags
    put(headerSize, 2);      // e_ehsize
    put(0, 2);               // e_phentsize
    put(0, 2);               // e_phnum
    put(entrySize, 2);       // e_shentsize
    put(3, 2);               // e_shnum
    put(2, 2);               // e_shstrndx
    out += data + names;
    auto section = [&](uint32_t name, uint32_t type, uint64_t offset, uint64_t size) {
        put(name, 4);
        put(type, 4);
        put(0, word);  // flags
        put(0, word);  // addr
        put(offset, word);
        put(size, word);
        put(0, 4);     // link
        put(0, 4);     // info
        put(1, word);  // addralign
        put(0, word);  // entsize
    };
    section(0, 0, 0, 0);
    section(1, 1, dataOffset, data.size());
    section(static_cast<uint32_t>(sectionName.size() + 2), 3, namesOffset, names.size());
    return out;
}

}  // namespace

TEST(VersionInfo, ParsesBlockTexts) {
    VersionInfo info = ParseVersionBlock(kBlock);
    EXPECT_EQ(info.fileDescription, "Corvane Preview");
    EXPECT_EQ(info.fileVersion, "1.2.3.4");
    EXPECT_EQ(info.productVersion, "1.2");
    EXPECT_EQ(info.companyName, "Corvane");
    EXPECT_EQ(info.internalName, "cvpreview");
    EXPECT_EQ(info.legalCopyright, "Line one ++ Line two");
    EXPECT_EQ(info.legalTrademarks, "Mark");
    EXPECT_EQ(info.originalFilename, "cvpreview");
    EXPECT_EQ(info.comments, "Some comments");
}

TEST(VersionInfo, BlockCutShortKeepsWhatCameBefore) {
    EXPECT_EQ(ParseVersionBlock("").fileDescription, "");
    EXPECT_EQ(ParseVersionBlock("CVPVERSIONBLOCK2").fileDescription, "");
    // The last text lacks its NUL: everything before it stays.
    VersionInfo info = ParseVersionBlock(kBlock.substr(0, kBlock.find("ProductVersion") + 5));
    EXPECT_EQ(info.fileDescription, "Corvane Preview");
    EXPECT_EQ(info.fileVersion, "1.2.3.4");
    EXPECT_EQ(info.productVersion, "");
    // Texts after the closing empty text are not read.
    info = ParseVersionBlock(std::string("CVPVERSIONBLOCK1\0\0Comments=x\0", 29));
    EXPECT_EQ(info.comments, "");
}

TEST(VersionInfo, ReadsSectionFromElfFilesOfEachKind) {
    TempDir dir;
    for (bool is64 : {true, false}) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << "64-bit " << is64 << " big-endian " << bigEndian);
            std::string path = dir.Write("app", MakeElf(is64, bigEndian, ".cvp_version", kBlock));
            VersionInfo info = ReadVersionInfo(path);
            EXPECT_EQ(info.fileDescription, "Corvane Preview");
            EXPECT_EQ(info.comments, "Some comments");
        }
    }
}

TEST(VersionInfo, FilesWithoutBlockGiveEmptyTexts) {
    TempDir dir;
    const std::string paths[] = {
        dir.Write("other-section", MakeElf(true, false, ".cvp_versionX", kBlock)),
        dir.Write("short-name", MakeElf(true, false, ".cvp", kBlock)),
        dir.Write("text", kBlock),
        dir.Write("empty", ""),
        dir.path(),
        dir.path() + "/missing",
        "/dev/null",
        "",
    };
    for (const std::string& path : paths)
        EXPECT_EQ(ReadVersionInfo(path).fileDescription, "") << path;
}

TEST(VersionInfo, TruncatedOrDamagedFilesNeverFail) {
    TempDir dir;
    const std::string elf = MakeElf(true, false, ".cvp_version", kBlock);
    // The section table sits at the end, so every cut loses it.
    for (size_t length = 0; length < elf.size(); ++length) {
        VersionInfo info = ReadVersionInfo(dir.Write("cut", elf.substr(0, length)));
        EXPECT_EQ(info.fileDescription, "") << length;
    }
    // Every single byte flipped: no crash and no read outside the file.
    for (size_t at = 0; at < elf.size(); ++at) {
        std::string damaged = elf;
        damaged[at] = static_cast<char>(damaged[at] ^ 0xff);
        ReadVersionInfo(dir.Write("damaged", damaged));
    }
}
