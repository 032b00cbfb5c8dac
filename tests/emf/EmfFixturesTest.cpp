// The reader on third-party metafiles (../shared/fixtures): the public ones
// read cleanly; each damaged one reads without a crash or an out-of-bounds
// read (run under AddressSanitizer), and the damage is reported where it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "emf/EmfTestUtil.h"
#include "helpers/Judges.h"

namespace cvp::emf {
namespace {

namespace fs = std::filesystem;

fs::path FixturesDir() {
    return fs::path(CVP_FIXTURES_DIR);
}

std::vector<fs::path> EmfFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".emf")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct Walk {
    std::unique_ptr<uint8_t[]> buffer;  // the file, exactly sized
    EmfContents contents;
    std::vector<EmfError> accessorErrors;
    std::set<size_t> reportedAt;  // offsets of every error and warning
};

// Reads the file from an exactly sized heap block (so that AddressSanitizer
// sees any over-read) and runs every record through its typed accessor.
Walk WalkFile(const fs::path& path) {
    const auto bytes = test::ReadFileBytes(path);
    Walk w;
    w.buffer.reset(new uint8_t[std::max<size_t>(bytes.size(), 1)]);
    if (!bytes.empty())
        std::memcpy(w.buffer.get(), bytes.data(), bytes.size());
    w.contents = ReadEmf(std::span<const uint8_t>(w.buffer.get(), bytes.size()));
    for (const auto& r : w.contents.records)
        if (auto e = CheckRecord(r))
            w.accessorErrors.push_back(*e);
    if (w.contents.error)
        w.reportedAt.insert(w.contents.error->offset);
    for (const auto& e : w.contents.warnings)
        w.reportedAt.insert(e.offset);
    for (const auto& e : w.accessorErrors)
        w.reportedAt.insert(e.offset);
    return w;
}

TEST(EmfFixtures, PublicMetafilesReadCleanly) {
    const fs::path dir = FixturesDir() / "emf-public";
    if (!fs::is_directory(dir))
        CVP_MISSING_FIXTURES() << dir;
    const auto files = EmfFiles(dir);
    if (files.empty())
        CVP_MISSING_FIXTURES() << "no .emf files in " << dir;
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        Walk w = WalkFile(f);
        ASSERT_TRUE(w.contents.headerOk) << w.contents.error->message;
        EXPECT_FALSE(w.contents.error) << w.contents.error->message;
        EXPECT_TRUE(w.contents.sawEof);
        for (const auto& e : w.accessorErrors)
            ADD_FAILURE() << e.message;
        // The only sloppiness in this set: a record count that leaves out a record.
        for (const auto& e : w.contents.warnings)
            EXPECT_EQ(e.offset, 52u) << e.message;
    }
}

enum class Outcome { HeaderRefused, StopsAtDamage, ReadsToEof };

struct DamagedCase {
    Outcome outcome;
    std::vector<size_t> reportedAt;  // each of these offsets is reported
    const char* damage;              // what was damaged, found by comparing with the originals
};

const std::map<std::string, DamagedCase>& DamagedCases() {
    static const std::map<std::string, DamagedCase> cases = {
        {"bad_corrupted_2014-12-02-215338.emf",
         {Outcome::HeaderRefused, {0}, "header nSize 59296, beyond the 1444-byte file"}},
        {"bad_corrupted_2014-12-02-215339.emf",
         {Outcome::ReadsToEof,
          {110464, 52},
          "an EMR_MOVETOEX whose size became 26128 swallows 515 records, so the header's "
          "record count no longer matches (the other changes are in string and float values)"}},
        {"bad_corrupted_2014-12-02-215358.emf",
         {Outcome::ReadsToEof, {46984}, "EMR_EXTTEXTOUTW whose string offset lies outside it"}},
        {"bad_corrupted_2014-12-02-215400.emf",
         {Outcome::ReadsToEof, {60}, "header description offset outside the header"}},
        {"bad_corrupted_2014-12-02-215425.emf",
         {Outcome::ReadsToEof, {1644}, "EMR_POLYLINE16 claiming 2499805189 points"}},
        {"bad_corrupted_2014-12-02-215428.emf",
         {Outcome::HeaderRefused, {0}, "first record type changed from EMR_HEADER to 115"}},
        {"bad_corrupted_2014-12-07-140817.emf",
         {Outcome::ReadsToEof,
          {},
          "nothing visible at the record level (printemf and emf2svg "
          "read it as well)"}},
        {"bad_corrupted_2014-12-07-160856.emf",
         {Outcome::ReadsToEof,
          {2272},
          "EMR_BEGINPATH type changed to 250 (the other changes are bitmap pixels)"}},
        {"bad_corrupted_2014-12-07-163010.emf",
         {Outcome::ReadsToEof,
          {},
          "two bytes inside EMF+ comment payloads, which an EMF "
          "reader carries without interpreting"}},
        {"bad_corrupted_2014-12-07-235709.emf",
         {Outcome::ReadsToEof, {103240}, "EMR_EXTTEXTOUTW with nChars 2147483651"}},
        {"bad_corrupted_2014-12-09-002112.emf",
         {Outcome::ReadsToEof,
          {43472, 316496, 917996},
          "records with types 12648502 and 3573547094, and a 12-byte EMR_EXTTEXTOUTA"}},
        {"bad_corrupted_2014-12-13-105759.emf",
         {Outcome::ReadsToEof,
          {99368},
          "an EMR_SELECTOBJECT retyped as a 12-byte EMR_EXTCREATEFONTINDIRECTW"}},
        {"bad_corrupted_2014-12-13-132605.emf",
         {Outcome::StopsAtDamage,
          {1040, 4195},
          "EMR_SETICMMODE size 12 changed to 8, which misframes every record after it"}},
        {"bad_corrupted_2014-12-13-133727.emf",
         {Outcome::ReadsToEof, {9304}, "a record of unknown type 48438"}},
        {"bad_corrupted_2014-12-14-080539.emf",
         {Outcome::ReadsToEof, {60}, "header nDescription with its top bit set"}},
        {"bad_corrupted_2016-02-02-210039.emf",
         {Outcome::ReadsToEof,
          {},
          "nothing visible at the record level (printemf and emf2svg "
          "read it as well)"}},
        {"bad_corrupted_2016-02-02-220639.emf",
         {Outcome::StopsAtDamage, {48, 29120}, "file cut short, bytes overwritten at 29120"}},
        {"bad_corrupted_2016-02-02-225639.emf",
         {Outcome::StopsAtDamage,
          {48, 33844, 63752},
          "file cut short, an EMR_BITBLT bitmap header size of 1073741864, bytes overwritten "
          "at 63752"}},
        {"bad_corrupted_2017-02-11-230400.emf",
         {Outcome::StopsAtDamage,
          {48, 944, 2776},
          "file cut short, a comment size of 4294836292, bytes overwritten at 2776"}},
        {"bad_corrupted_2017-02-12-010400.emf",
         {Outcome::ReadsToEof,
          {},
          "nothing visible at the record level (printemf and emf2svg "
          "read it as well)"}},
        {"bad_corrupted_2017-05-12-074000.emf",
         {Outcome::ReadsToEof, {440}, "an EMR_SETROP2 retyped as a 12-byte EMR_EXTTEXTOUTW"}},
    };
    return cases;
}

TEST(EmfFixtures, DamagedMetafilesReportTheirDamage) {
    const fs::path dir = FixturesDir() / "emf-corrupted";
    if (!fs::is_directory(dir))
        CVP_MISSING_FIXTURES() << dir;
    const auto files = EmfFiles(dir);
    if (files.empty())
        CVP_MISSING_FIXTURES() << "no .emf files in " << dir;
    for (const auto& f : files) {
        const std::string name = f.filename().string();
        SCOPED_TRACE(name);
        Walk w = WalkFile(f);  // no crash, no out-of-bounds read
        auto it = DamagedCases().find(name);
        if (it == DamagedCases().end())
            continue;  // a file this table does not know: reading it safely is all
        const DamagedCase& expect = it->second;
        SCOPED_TRACE(expect.damage);
        switch (expect.outcome) {
            case Outcome::HeaderRefused:
                EXPECT_FALSE(w.contents.headerOk);
                EXPECT_TRUE(w.contents.error);
                break;
            case Outcome::StopsAtDamage:
                EXPECT_TRUE(w.contents.headerOk);
                EXPECT_TRUE(w.contents.error);
                EXPECT_FALSE(w.contents.sawEof);
                break;
            case Outcome::ReadsToEof:
                EXPECT_TRUE(w.contents.headerOk);
                EXPECT_FALSE(w.contents.error) << w.contents.error->message;
                EXPECT_TRUE(w.contents.sawEof);
                break;
        }
        for (size_t at : expect.reportedAt)
            EXPECT_TRUE(w.reportedAt.count(at)) << "nothing reported at offset " << at;
        if (expect.reportedAt.empty()) {
            EXPECT_TRUE(w.accessorErrors.empty());
        }
        for (const auto& e : w.accessorErrors)
            EXPECT_FALSE(e.message.empty());
    }
}

}  // namespace
}  // namespace cvp::emf
