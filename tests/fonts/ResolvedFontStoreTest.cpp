/*
 * Tests ResolvedFontStore, which saves font-resolution answers to a file and gives them back in a
 * later run only while what they depend on is unchanged. FontPlaces builds a throwaway
 * configuration. Fill writes two face answers and two family answers under the tag v1, and each
 * test then opens a fresh store on the same path to read them back. The tests change a watched
 * path, the tag, the font file or the store's own bytes, and check that stale or damaged answers
 * are dropped while new ones still save.
 */
#include "fonts/ResolvedFontStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "helpers/RunProgram.h"

namespace cvp::fonts {
namespace {

using cvp::test::ReadFile;
using cvp::test::TempFolder;

// A folder set up like a font configuration: a config file, a font folder
// and one font file in it.
struct FontPlaces {
    // tmp must come first: members initialise in declaration order and every path below lives in
    // its folder.
    TempFolder tmp;
    // Only a path; neither cache folder is made here.
    std::string store = tmp.File("cache/Corvane/resolved-fonts");
    std::string conf = tmp.Write("fonts.conf", "<fontconfig/>");
    // Creates the font folder before font writes into it, which relies on dir being declared
    // before font.
    std::string dir = [this] {
        ::mkdir(tmp.File("fonts").c_str(), 0700);
        return tmp.File("fonts");
    }();
    std::string font = tmp.Write("fonts/Mono.ttf", "not really a font");
    // Watched while absent, so creating it later counts as a change.
    std::string later = tmp.File("user.conf");  // absent until a test makes it
    std::vector<std::string> watched{conf, dir, later};

    void Fill() {
        ResolvedFontStore s(store, "v1");
        // The same font file is kept under two face indices, 0 and 2.
        s.Keep({"Courier New", false, false}, {font, 0, "Mono"}, watched);
        s.Keep({"Courier New", true, true}, {font, 2, "Mono"}, watched);
        // std::nullopt keeps a known answer of no family, which differs from having nothing kept
        // for the name.
        s.KeepFamily("COURIER NEW", std::nullopt, watched);
        s.KeepFamily("MONO", std::string("Mono"), watched);
        s.Save();
    }
};

// Sets both access and modification times to one fixed value, so the watched path's stamp differs
// from the one recorded at Fill.
void Touch(const std::string& path) {
    // A time of its own: a coarse clock could give the same one again.
    const timespec later[2] = {{2000000000, 0}, {2000000000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), later, 0);
}

TEST(ResolvedFontStore, AnswersComeBackInALaterRun) {
    FontPlaces s;
    s.Fill();
    ResolvedFontStore later(s.store, "v1");
    const auto regular = later.Find({"Courier New", false, false});
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->file, s.font);
    EXPECT_EQ(regular->family, "Mono");
    const auto styled = later.Find({"Courier New", true, true});
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->faceIndex, 2);
    EXPECT_FALSE(later.Find({"Courier New", true, false}));
    // Outer optional set, inner empty: the kept answer that the family has no match, unlike ARIAL,
    // which was never kept.
    EXPECT_EQ(later.FindFamily("COURIER NEW"),
              std::optional<std::optional<std::string>>(std::optional<std::string>()));
    EXPECT_EQ(later.FindFamily("MONO"), std::optional(std::optional<std::string>("Mono")));
    EXPECT_FALSE(later.FindFamily("ARIAL"));
}

TEST(ResolvedFontStore, AnyChangeToWhatTheAnswersDependOnDropsThemAll) {
    // Each change runs on its own fresh FontPlaces; "other fontconfig" changes nothing on disk and
    // opens the store under tag v2 instead.
    const std::vector<std::pair<const char*, void (*)(FontPlaces&)>> changes = {
        {"configuration file edited", [](FontPlaces& s) { Touch(s.conf); }},
        {"font folder changed", [](FontPlaces& s) { Touch(s.dir); }},
        {"user configuration created",
         [](FontPlaces& s) { s.tmp.Write("user.conf", "<fontconfig/>"); }},
        {"configuration file removed", [](FontPlaces& s) { ::unlink(s.conf.c_str()); }},
        {"other fontconfig", [](FontPlaces&) {}},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        FontPlaces s;
        s.Fill();
        change(s);
        ResolvedFontStore later(s.store, std::string(what) == "other fontconfig" ? "v2" : "v1");
        EXPECT_FALSE(later.Find({"Courier New", false, false}));
        EXPECT_FALSE(later.FindFamily("MONO"));
        // What is kept next starts afresh from the current state.
        later.Keep({"Liberation Mono", false, false}, {s.font, 0, "Mono"}, s.watched);
        later.Save();
        ResolvedFontStore after(s.store, std::string(what) == "other fontconfig" ? "v2" : "v1");
        EXPECT_TRUE(after.Find({"Liberation Mono", false, false}));
        // Courier New was in the old file but is not carried over, so the rewritten store holds
        // only the new answer.
        EXPECT_FALSE(after.Find({"Courier New", false, false}));
    }
}

TEST(ResolvedFontStore, NamesMadeUpByTheThousandKeepOnlyTheLatest) {
    FontPlaces s;
    s.Fill();
    {
        ResolvedFontStore store(s.store, "v1");
        for (int i = 0; i < 1000; ++i) {
            store.Keep({"Face" + std::to_string(i), false, false}, {s.font, 0, "Mono"}, s.watched);
            store.KeepFamily("FACE" + std::to_string(i), std::nullopt, s.watched);
        }
        store.Save();
    }
    // 1000 face and 1000 family answers must fit in under 16 000 bytes, so older entries are
    // dropped: Face999, kept last, survives while Face0 is gone.
    EXPECT_LT(ReadFile(s.store).size(), 16'000u);
    ResolvedFontStore later(s.store, "v1");
    EXPECT_TRUE(later.Find({"Face999", false, false}));
    EXPECT_TRUE(later.FindFamily("FACE999"));
    EXPECT_FALSE(later.Find({"Face0", false, false}));
}

TEST(ResolvedFontStore, AChangedFontFileIsNotTakenFromTheStore) {
    FontPlaces s;
    s.Fill();
    // Same path, new content: a change to the font file itself, not only to the watched paths,
    // must make the answer stale.
    s.tmp.Write("fonts/Mono.ttf", "a different font now");
    ResolvedFontStore later(s.store, "v1");
    EXPECT_FALSE(later.Find({"Courier New", false, false}));
}

TEST(ResolvedFontStore, ADamagedFileIsIgnoredAndReplaced) {
    // Three kinds of damage: bytes that are not a store header, a header followed by a record cut
    // short, and a header with a full-length record for family A.
    for (const std::string& damage :
         {std::string("\x01\x02garbage\n"), std::string("corvane-resolved-fonts 1\tv1\nf\tx\n"),
          std::string("corvane-resolved-fonts 1\tv1\nf\tA\t0\t0\t/f\t99999999\tA\t-\n")}) {
        FontPlaces s;
        ::mkdir(s.tmp.File("cache").c_str(), 0700);
        ::mkdir(s.tmp.File("cache/Corvane").c_str(), 0700);
        // ofstream cannot create folders, so the store's cache folders are made by hand just
        // above.
        std::ofstream(s.store, std::ios::binary) << damage;
        ResolvedFontStore store(s.store, "v1");
        EXPECT_FALSE(store.Find({"A", false, false}));
        store.Keep({"Courier New", false, false}, {s.font, 0, "Mono"}, s.watched);
        store.Save();
        // A fresh store reads back what was saved over the damage.
        EXPECT_TRUE(ResolvedFontStore(s.store, "v1").Find({"Courier New", false, false}));
    }
}

TEST(ResolvedFontStore, NamesThatCannotBeWrittenAreNotKept) {
    FontPlaces s;
    ResolvedFontStore store(s.store, "v1");
    // A tab inside the family name cannot be written to the store file, so a later run must not
    // find this answer.
    store.Keep({"Tab\tFamily", false, false}, {s.font, 0, "Mono"}, s.watched);
    store.Save();
    EXPECT_FALSE(ResolvedFontStore(s.store, "v1").Find({"Tab\tFamily", false, false}));
}

TEST(ResolvedFontStore, LivesInTheUsersCacheUnlessFontconfigIsPointedElsewhere) {
    // XDG_CACHE_HOME is saved so it can be put back at the end.
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string keep = saved ? saved : "";
    ::setenv("XDG_CACHE_HOME", "/var/tmp/c", 1);
    EXPECT_EQ(ResolvedFontStore::DefaultPath(), "/var/tmp/c/Corvane/resolved-fonts");
    ::setenv("FONTCONFIG_FILE", "/etc/other.conf", 1);
    // With another fontconfig file named, the default path is empty.
    EXPECT_EQ(ResolvedFontStore::DefaultPath(), "");
    ::unsetenv("FONTCONFIG_FILE");
    if (saved)
        ::setenv("XDG_CACHE_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace cvp::fonts
