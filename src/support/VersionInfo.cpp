#include "support/VersionInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "support/TextFields.h"

namespace cvp::support {
namespace {

// The block is a few hundred bytes; anything beyond this is not ours.
constexpr uint64_t kMaxBlockSize = 64 * 1024;

class FileReader {
public:
    explicit FileReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat info {};
        if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode))
            size_ = static_cast<uint64_t>(info.st_size);
    }
    ~FileReader() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Reads exactly length bytes at offset, or fails when they lie outside the file.
    bool Read(uint64_t offset, uint64_t length, std::vector<unsigned char>& out) const {
        if (fd_ < 0 || offset > size_ || length > size_ - offset)
            return false;
        out.resize(static_cast<size_t>(length));
        size_t done = 0;
        while (done < out.size()) {
            ssize_t got = ::pread(fd_, out.data() + done, out.size() - done,
                                  static_cast<off_t>(offset + done));
            if (got <= 0)
                return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_ = 0;
};

struct ElfLayout {
    bool is64 = false;
    bool bigEndian = false;

    uint64_t Get(const std::vector<unsigned char>& bytes, size_t at, size_t width) const {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            size_t index = bigEndian ? at + i : at + width - 1 - i;
            value = (value << 8) | bytes[index];
        }
        return value;
    }
    // A word that is 4 bytes in 32-bit files and 8 bytes in 64-bit ones.
    uint64_t Addr(const std::vector<unsigned char>& bytes, size_t at32, size_t at64) const {
        return is64 ? Get(bytes, at64, 8) : Get(bytes, at32, 4);
    }
};

struct SectionHeader {
    uint32_t name = 0;
    uint32_t type = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t link = 0;
};

constexpr uint32_t kSectionNoBits = 8;
constexpr uint64_t kExtendedIndex = 0xffff;

std::optional<std::vector<unsigned char>> FindVersionSection(const FileReader& file) {
    std::vector<unsigned char> header;
    if (!file.Read(0, 52, header) || std::memcmp(header.data(),
                                                 "\x7f"
                                                 "ELF",
                                                 4) != 0)
        return std::nullopt;
    ElfLayout elf;
    if (header[4] != 1 && header[4] != 2)
        return std::nullopt;
    elf.is64 = header[4] == 2;
    if (header[5] != 1 && header[5] != 2)
        return std::nullopt;
    elf.bigEndian = header[5] == 2;
    if (elf.is64 && !file.Read(0, 64, header))
        return std::nullopt;

    uint64_t tableOffset = elf.Addr(header, 0x20, 0x28);
    uint64_t entrySize = elf.Get(header, elf.is64 ? 0x3A : 0x2E, 2);
    uint64_t count = elf.Get(header, elf.is64 ? 0x3C : 0x30, 2);
    uint64_t namesIndex = elf.Get(header, elf.is64 ? 0x3E : 0x32, 2);
    const uint64_t minEntrySize = elf.is64 ? 64 : 40;
    if (tableOffset == 0 || entrySize < minEntrySize)
        return std::nullopt;

    auto readSection = [&](uint64_t index, SectionHeader& section) {
        std::vector<unsigned char> bytes;
        if (index > UINT64_MAX / entrySize || tableOffset > UINT64_MAX - index * entrySize ||
            !file.Read(tableOffset + index * entrySize, minEntrySize, bytes))
            return false;
        section.name = static_cast<uint32_t>(elf.Get(bytes, 0, 4));
        section.type = static_cast<uint32_t>(elf.Get(bytes, 4, 4));
        section.offset = elf.Addr(bytes, 16, 24);
        section.size = elf.Addr(bytes, 20, 32);
        section.link = static_cast<uint32_t>(elf.Get(bytes, elf.is64 ? 40 : 24, 4));
        return true;
    };

    // Files with many sections keep the real count and name-table index in section 0.
    if (count == 0 || namesIndex == kExtendedIndex) {
        SectionHeader first;
        if (!readSection(0, first))
            return std::nullopt;
        if (count == 0)
            count = first.size;
        if (namesIndex == kExtendedIndex)
            namesIndex = first.link;
    }
    if (namesIndex >= count)
        return std::nullopt;

    SectionHeader names;
    std::vector<unsigned char> nameTable;
    if (!readSection(namesIndex, names) || names.type == kSectionNoBits ||
        !file.Read(names.offset, names.size, nameTable))
        return std::nullopt;

    const size_t wantedLength = sizeof(kVersionSectionName);  // with its NUL
    for (uint64_t index = 1; index < count; ++index) {
        SectionHeader section;
        if (!readSection(index, section))
            return std::nullopt;
        if (section.name >= nameTable.size() || nameTable.size() - section.name < wantedLength ||
            std::memcmp(nameTable.data() + section.name, kVersionSectionName, wantedLength) != 0)
            continue;
        if (section.type == kSectionNoBits)
            return std::nullopt;
        std::vector<unsigned char> data;
        uint64_t length = section.size < kMaxBlockSize ? section.size : kMaxBlockSize;
        if (!file.Read(section.offset, length, data))
            return std::nullopt;
        return data;
    }
    return std::nullopt;
}

void StoreValue(std::string& field, std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
            text += " ++ ";
            ++i;
        } else {
            text += value[i];
        }
    }
    field = Trim(text);
}

}  // namespace

VersionInfo ParseVersionBlock(std::string_view block) {
    VersionInfo info;
    if (block.substr(0, kVersionBlockMarker.size()) != kVersionBlockMarker)
        return info;
    const std::pair<const char*, std::string VersionInfo::*> fields[] = {
        {"ProductVersion", &VersionInfo::productVersion},
        {"FileVersion", &VersionInfo::fileVersion},
        {"CompanyName", &VersionInfo::companyName},
        {"FileDescription", &VersionInfo::fileDescription},
        {"InternalName", &VersionInfo::internalName},
        {"LegalCopyright", &VersionInfo::legalCopyright},
        {"LegalTrademarks", &VersionInfo::legalTrademarks},
        {"OriginalFilename", &VersionInfo::originalFilename},
        {"Comments", &VersionInfo::comments},
    };
    bool seen[std::size(fields)] = {};
    size_t pos = kVersionBlockMarker.size();
    while (pos < block.size()) {
        size_t end = block.find('\0', pos);
        if (end == std::string_view::npos || end == pos)
            break;  // cut short, or the closing empty text
        std::string_view text = block.substr(pos, end - pos);
        pos = end + 1;
        size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string name = AsciiUpperCase(text.substr(0, equals));
        for (size_t i = 0; i < std::size(fields); ++i) {
            if (!seen[i] && name == AsciiUpperCase(fields[i].first)) {
                StoreValue(info.*(fields[i].second), text.substr(equals + 1));
                seen[i] = true;
            }
        }
    }
    return info;
}

VersionInfo ReadVersionInfo(const std::string& path) {
    try {
        FileReader file(path);
        std::optional<std::vector<unsigned char>> block = FindVersionSection(file);
        if (!block)
            return {};
        return ParseVersionBlock(
            std::string_view(reinterpret_cast<const char*>(block->data()), block->size()));
    } catch (...) {
        // Allocation failure is the only thing that can throw here.
        return {};
    }
}

}  // namespace cvp::support
