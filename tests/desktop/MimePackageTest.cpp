/*
 * Builds a package from globs and reads it back. Its own package must be recognized and give the
 * same globs. A foreign package is not taken as its own, yet its globs for the program's type are
 * still found. A cut package must give no list at all.
 */
#include <gtest/gtest.h>

#include "desktop/MimePackage.h"

namespace cvp::desktop {
namespace {

TEST(MimePackage, GlobsComeBackAsWrittenAndOthersAreNotOurs) {
    // Globs with XML's special characters and non-ASCII letters must survive the writing and the
    // reading unchanged.
    const std::vector<std::string> globs = {"*.prv", "*.<&>\"'", "*.ääb"};
    const std::string text = MimePackageText(globs);
    EXPECT_TRUE(IsOwnMimePackage(text));
    EXPECT_EQ(MimePackageGlobs(text), globs);

    const std::string other =
        "<?xml version=\"1.0\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
        "<mime-type type=\"text/x-other\"><glob pattern=\"*.oth\"/></mime-type>"
        "<mime-type type=\"application/x-cvPreview\"><glob pattern=\"*.zzz\"/></mime-type>"
        "</mime-info>";
    EXPECT_FALSE(IsOwnMimePackage(other));
    // Only the glob under application/x-cvPreview comes back; text/x-other's is ignored.
    EXPECT_EQ(MimePackageGlobs(other), std::vector<std::string>{"*.zzz"});
    // A damaged package gives no list rather than a short one.
    EXPECT_EQ(MimePackageGlobs(text.substr(0, text.size() - 20)), std::nullopt);
}

}  // namespace
}  // namespace cvp::desktop
