/*
 * Writes the shared-mime-info package for the program's type and reads it back. MimePackageText
 * puts the mark comment first, then one mime-type element with its description, parent type, icons
 * and one glob per given pattern. IsOwnMimePackage looks for that comment exactly as written.
 * MimePackageGlobs collects the patterns of our type alone, so the list can be taken from an
 * existing package and written again.
 */
#include "desktop/MimePackage.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace cvp::desktop {
namespace {

constexpr char kNamespace[] = "http://www.freedesktop.org/standards/shared-mime-info";
// Removal deletes only a package that carries this comment.
constexpr char kMark[] = " Registered by cvpreview; \"cvpreview /X\" removes this file. ";

QByteArray Bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string MimePackageText(const std::vector<std::string>& globs) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    // The comment comes before the root element and keeps its leading and trailing blanks, because
    // IsOwnMimePackage searches for it byte for byte between "<!--" and "-->".
    xml.writeComment(kMark);
    // With the namespace declared as the default, the elements written with the same namespace URI
    // carry no prefix.
    xml.writeDefaultNamespace(kNamespace);
    xml.writeStartElement(kNamespace, "mime-info");
    xml.writeStartElement(kNamespace, "mime-type");
    xml.writeAttribute("type", kDataFileMimeType);
    xml.writeTextElement(kNamespace, "comment", kDataFileDescription);
    // Reports are plain text, so text editors stay on offer for them.
    xml.writeEmptyElement(kNamespace, "sub-class-of");
    xml.writeAttribute("type", "text/plain");
    xml.writeEmptyElement(kNamespace, "icon");
    xml.writeAttribute("name", "cvpreview");
    xml.writeEmptyElement(kNamespace, "generic-icon");
    xml.writeAttribute("name", "text-x-generic");
    // The globs are written in the given order, with no check for duplicates or empty patterns.
    for (const std::string& glob : globs) {
        xml.writeEmptyElement(kNamespace, "glob");
        xml.writeAttribute("pattern", QString::fromStdString(glob));
    }
    xml.writeEndDocument();
    return out.toStdString();
}

bool IsOwnMimePackage(std::string_view text) {
    return text.find(std::string("<!--") + kMark + "-->") != std::string_view::npos;
}

std::optional<std::vector<std::string>> MimePackageGlobs(std::string_view text) {
    std::vector<std::string> globs;
    QXmlStreamReader xml(Bytes(text));
    bool inOurType = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // inOurType follows the most recent mime-type start tag, so the globs of other types
            // in the same file are skipped; it is cleared at a mime-type end tag.
            if (xml.name() == u"mime-type")
                inOurType = xml.attributes().value("type") == QLatin1String(kDataFileMimeType);
            else if (inOurType && xml.name() == u"glob")
                globs.push_back(xml.attributes().value("pattern").toString().toStdString());
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"mime-type") {
            inOurType = false;
        }
    }
    // A reader error, such as an unclosed tag, throws away the globs found before it and gives
    // nullopt instead of a partial list.
    if (xml.hasError())
        return std::nullopt;
    return globs;
}

}  // namespace cvp::desktop
