#pragma once
// One item of a registration switch's list, made into a file-name glob.

#include <string>
#include <string_view>

namespace cvp::desktop {

// Drops a leading double quote, then a leading "*", then a trailing double
// quote: *.prv and "*.prv" both give .prv.
std::string NormaliseExtension(std::string_view item);

// The glob that gives files with this extension our type: "*.prv" for ".prv"
// and for "prv" alike (a glob "*prv" would also catch "report.myprv"). Empty
// when the extension is empty, is a lone dot, is not UTF-8, or holds a "/", a
// control character or a glob metacharacter: items are names, never patterns.
std::string ExtensionGlob(std::string_view extension);

}  // namespace cvp::desktop
