/*
 * Exercises TPDFDocument from BeginDoc, which creates the first page, through drawing and NewPage
 * to EndDoc, which writes the file. The file name, one-pass mode and security must be set before
 * BeginDoc; once generation is running, setting them throws. Written files are read back with
 * ParsePdf to compare object numbers, file order and exact dictionary text, and many cases also
 * run qpdf and pdfinfo over them. Failures surface as EPDFError, whose message texts are checked
 * one by one.
 */
#include "pdf/document/TPDFDocument.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "PdfTestSupport.h"
#include "helpers/Judges.h"
#include "pdf/document/EPDFError.h"
#include "pdf/document/TPDFCompressionStream.h"

namespace cvp::pdf {
namespace {

using test::ParsedPdf;
using test::ParsePdf;
using test::QpdfProblems;
using test::TempDir;

// When qpdf or pdfinfo is missing, the case is handed to CVP_MISSING_JUDGE with the message, since
// the checks that follow run both tools.
#define REQUIRE_JUDGES()                                       \
    if (!test::HaveTool("qpdf") || !test::HaveTool("pdfinfo")) \
    CVP_MISSING_JUDGE() << "qpdf and pdfinfo (Debian qpdf, poppler-utils) are not installed"

// Sets up a document the way the export does.
void ExportSettings(TPDFDocument& doc, const std::string& path) {
    // Blanks the author, keywords and subject, which otherwise hold the defaults checked in
    // ConstructionDefaults, and uses a path as the title.
    doc.DocumentInfo().Author = "";
    doc.DocumentInfo().Keywords = "";
    doc.DocumentInfo().Subject = "";
    doc.DocumentInfo().Creator = "Corvane Preview";
    doc.DocumentInfo().Title = "/home/user/daily.txt";
    doc.SetCompression(ctFlate);
    doc.SetResolution(144);
    doc.SetPageMode(pmUseThumbs);
    doc.SetPageLayout(plSinglePage);
    doc.SetAutoLaunch(false);
    doc.SetAutoCreateURL(true);
    doc.SetFileName(path);
}

// Resource names come from the font list in order. The first is TT0, as the form's /Font
// dictionary shows.
std::unique_ptr<TPDFFont> MakeFont(TPDFDocument& doc) {
    return std::make_unique<test::StubFont>(doc.Engine(), doc.Fonts().NextResourceName());
}

TEST(TPDFDocument, ConstructionDefaults) {
    TPDFDocument doc;
    EXPECT_FALSE(doc.AutoCreateURL());
    EXPECT_FALSE(doc.AutoLaunch());
    EXPECT_EQ(doc.Compression(), ctFlate);
    EXPECT_EQ(doc.FileName(), "");
    EXPECT_EQ(doc.JPEGQuality(), 80);
    EXPECT_FALSE(doc.OnePass());
    EXPECT_EQ(doc.PageLayout(), plSinglePage);
    EXPECT_EQ(doc.PageMode(), pmUseNone);
    EXPECT_EQ(doc.Resolution(), 72);
    EXPECT_EQ(doc.Security().State, ssNone);
    EXPECT_TRUE(doc.ViewerPreferences().Empty());
    EXPECT_FALSE(doc.EmulateStandardFont());
    EXPECT_EQ(doc.DocumentInfo().Author, "Windows 9x/NT/2000/XP/Vista User");
    EXPECT_EQ(doc.DocumentInfo().Title, "No Title");
    EXPECT_EQ(doc.DocumentInfo().Subject, "None");
    EXPECT_FALSE(doc.DocumentInfo().Creator.empty());
    EXPECT_FALSE(doc.DocumentInfo().Keywords.empty());
    EXPECT_FALSE(doc.DocumentInfo().Producer.empty());
    EXPECT_TRUE(doc.EMFOptions().Redraw);
    EXPECT_EQ(doc.EMFOptions().LineCap, lcProjectingSquare);
    EXPECT_EQ(doc.EMFOptions().LineJoin, ljBevel);
}

// An exported file of two pages whose text uses one font: every object in
// its place, exact dictionaries, and the judges accept it.
TEST(TPDFDocument, ExportShapedFileHasTheStatedObjectOrder) {
    REQUIRE_JUDGES();
    TempDir dir;
    std::string path = dir.File("daily.pdf");
    TPDFDocument doc;
    ExportSettings(doc, path);
    // Streams are left uncompressed so the content can be compared as text.
    doc.SetCompression(ctNone);
    doc.BeginDoc();
    TPDFFont& font = doc.Fonts().Add(MakeFont(doc));
    for (int i = 1; i <= 2; ++i) {
        // NewPage appends a page, so the last index is always the page being drawn.
        TPDFPage& page = doc.Page(doc.PageCount() - 1);
        page.SetOrientation(poPagePortrait);
        test::DrawExportStylePage(page, &font, 3);
        if (i < 2)
            doc.NewPage();
    }
    doc.EndDoc();
    EXPECT_FALSE(doc.Generating());

    EXPECT_EQ(QpdfProblems(path), "");
    EXPECT_EQ(test::PdfinfoPageCount(path), 2);

    ParsedPdf pdf = ParsePdf(path);
    // rfind from position 0 can only match at the start, so this checks that the file begins with
    // the header and the binary comment line.
    EXPECT_EQ(pdf.bytes.rfind("%PDF-1.4\r\n%\xD2\xE5\xD1\xF2\r\n", 0), 0u);
    // info 1; page 1: form 2, font 3, resources 4, content 5, page 6, pages 7;
    // page 2: form 8, resources 9, content 10, page 11; then pages, font, catalog.
    EXPECT_EQ(pdf.size, 13);
    // Pages (7) and the font (3) get their numbers with the first page, so pages and forms can
    // refer to them, but they are written after the last page, followed by the catalog. The size
    // counts object 0 as well, hence 13 for objects 1 to 12.
    EXPECT_EQ(pdf.fileOrder, (std::vector<int>{1, 2, 4, 5, 6, 8, 9, 10, 11, 7, 3, 12}));
    EXPECT_EQ(pdf.Object(4),
              "4 0 obj<<\r\n/ProcSet [/PDF ]\r\n/XObject <<\r\n/IF0 2 0 R\r\n>>\r\n>>\nendobj");
    // Length 19 is "q\r\n" (3), "q /IF0 Do Q\r\n" (13) and "Q\r\n" (3): the page content only
    // paints the form.
    EXPECT_EQ(
        pdf.Object(5),
        "5 0 obj<<\r\n/Length 19\r\n>>\nstream\r\nq\r\nq /IF0 Do Q\r\nQ\r\nendstream\nendobj");
    EXPECT_EQ(pdf.Object(6),
              "6 0 obj<<\r\n/Type /Page\r\n/Parent 7 0 R\r\n/MediaBox [0 0 595 842]\r\n"
              "/Resources 4 0 R\r\n/Contents [5 0 R]\r\n>>\nendobj");
    EXPECT_EQ(pdf.Object(7),
              "7 0 obj<<\r\n/Type /Pages\r\n/Kids [\r\n6 0 R \r\n11 0 R \r\n]\r\n/Count 2\r\n"
              ">>\nendobj");
    EXPECT_EQ(pdf.Object(12),
              "12 0 obj<<\r\n/Type /Catalog\r\n/Pages 7 0 R\r\n/PageLayout /SinglePage\r\n"
              "/PageMode /UseThumbs\r\n>>\nendobj");
    std::string form = pdf.Object(2);
    // The form carries the drawing's matrix and bounding box and lists the font as TT0 3 0 R. Its
    // length depends on the drawing, so the check stops before it.
    EXPECT_NE(form.find("2 0 obj<<\r\n/Type /XObject\r\n/Subtype /Form\r\n"
                        "/Matrix [0.16 0 0 0.16 15 715 ]\r\n/BBox [0 0 500 700]\r\n"
                        "/Resources <<\r\n/ProcSet [/PDF /Text ]\r\n/Font <<\r\n/TT0 3 0 R\r\n"
                        ">>\r\n>>\r\n/Length "),
              std::string::npos)
        << form;
    std::string formData = pdf.StreamData(2);
    EXPECT_EQ(formData.rfind("q\r\n2 J\r\n2 j\r\n", 0), 0u);
    EXPECT_NE(formData.find("(Line 1 \\(total\\) \\\\ done) Tj\r\n"), std::string::npos);
    // The open text object and the base level are closed at the end.
    const std::string last = "(Line 3 \\(total\\) \\\\ done) Tj\r\nET\r\nQ\r\n";
    EXPECT_EQ(formData.substr(formData.size() - last.size()), last);
    // The identifier is the MD5 of the path, used for both halves.
    std::string id = MD5Hex(path);
    // startxref is the offset of "xref", two bytes past the CRLF found before it.
    EXPECT_EQ(pdf.trailer, "trailer\r\n<<\r\n/Size 13\r\n/Root 12 0 R\r\n/Info 1 0 R\r\n/ID [<" +
                               id + "><" + id + ">]\r\n>>\r\nstartxref\r\n" +
                               std::to_string(pdf.bytes.rfind("\r\nxref\r\n") + 2) +
                               "\r\n%%EOF\r\n");
}

TEST(TPDFDocument, InformationDictionaryEscapesItsTexts) {
    TempDir dir;
    std::string path = dir.File("info.pdf");
    TPDFDocument doc;
    doc.SetFileName(path);
    TPDFDocInfo& info = doc.DocumentInfo();
    info.Creator = "Corvane Preview";
    info.Title = "C:\\Reports\\daily (v2).txt";
    info.Author = "";
    info.Subject = "line one\nline two\r";
    info.Keywords = "caf\xE9 \xC3\xA9t\xC3\xA9 ((";
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, as the C library defines them.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 1;
    when.tm_mday = 29;
    when.tm_hour = 7;
    when.tm_min = 5;
    when.tm_sec = 9;
    // -1 lets mktime decide daylight saving, so the local fields come back unchanged in the D:
    // string.
    when.tm_isdst = -1;
    info.CreationDate = std::chrono::system_clock::from_time_t(std::mktime(&when));
    doc.BeginDoc();
    doc.EndDoc();
    ParsedPdf pdf = ParsePdf(path);
    // Backslashes are doubled, parentheses escaped, and line feed and carriage return written as
    // \n and \r. The keywords are written as UTF-16 after a byte order mark.
    EXPECT_EQ(pdf.Object(1),
              std::string("1 0 obj<<\r\n/Creator (Corvane Preview)\r\n"
                          "/CreationDate (D:20240229070509)\r\n/Producer (") +
                  kPDFWriterProducer +
                  ")\r\n/Author ()\r\n"
                  "/Title (C:\\\\Reports\\\\daily \\(v2\\).txt)\r\n"
                  "/Subject (line one\\nline two\\r)\r\n"
                  // Not UTF-8 as a whole: a byte is a Windows-1252 character.
                  "/Keywords <FEFF00630061006600E9002000C300A9007400C300A9002000280028>"
                  "\r\n>>\nendobj");
    if (test::HaveTool("qpdf")) {
        EXPECT_EQ(QpdfProblems(path), "");
        test::CommandResult r =
            test::RunCommand("pdfinfo " + test::ShellQuote(path) + " | grep '^Title:'");
        // pdfinfo prints the title unescaped, so the backslashes and parentheses must come back as
        // they were set.
        EXPECT_NE(r.output.find("C:\\Reports\\daily (v2).txt"), std::string::npos) << r.output;
    }
}

// BeginDoc then EndDoc without drawing: one empty page, content "q" and "Q".
TEST(TPDFDocument, EmptyDocumentHasOneEmptyPage) {
    REQUIRE_JUDGES();
    TempDir dir;
    for (TCompressionType compression : {ctNone, ctFlate}) {
        std::string path = dir.File(compression == ctNone ? "plain.pdf" : "flate.pdf");
        TPDFDocument doc;
        doc.SetCompression(compression);
        doc.SetFileName(path);
        doc.BeginDoc();
        EXPECT_EQ(doc.PageCount(), 1);
        doc.EndDoc();
        EXPECT_EQ(QpdfProblems(path), "");
        EXPECT_EQ(test::PdfinfoPageSizes(path, 1), (std::vector<std::string>{"595 x 842"}));
        // The size counts object 0, hence 7 for six objects.
        ParsedPdf pdf = ParsePdf(path);
        // info 1, resources 2, content 3, page 4, pages 5, catalog 6
        EXPECT_EQ(pdf.size, 7);
        EXPECT_EQ(pdf.Object(2), "2 0 obj<<\r\n/ProcSet [/PDF ]\r\n>>\nendobj");
        std::string data = pdf.StreamData(3);
        if (compression == ctFlate) {
            EXPECT_NE(pdf.Object(3).find("/Filter /FlateDecode"), std::string::npos);
            // zlib header of a 32 KB window at the default level.
            ASSERT_GE(data.size(), 2u);
            EXPECT_EQ(uint8_t(data[0]), 0x78);
            EXPECT_EQ(uint8_t(data[1]), 0x9C);
            data = FlateDecompress(data);
        } else {
            EXPECT_EQ(pdf.Object(3).find("/Filter"), std::string::npos);
            // 6 bytes: "q\r\n" and "Q\r\n".
            EXPECT_NE(pdf.Object(3).find("/Length 6\r\n"), std::string::npos);
        }
        // With or without compression, the content holds only the base save and its restore.
        EXPECT_EQ(data, "q\r\nQ\r\n");
    }
}

TEST(TPDFDocument, ManyPagesWithAndWithoutCompression) {
    REQUIRE_JUDGES();
    TempDir dir;
    const int pages = 1500;
    for (TCompressionType compression : {ctFlate, ctNone}) {
        std::string path = dir.File(compression == ctNone ? "plain.pdf" : "flate.pdf");
        TPDFDocument doc;
        ExportSettings(doc, path);
        doc.SetCompression(compression);
        doc.BeginDoc();
        TPDFFont& font = doc.Fonts().Add(MakeFont(doc));
        for (int i = 1; i <= pages; ++i) {
            TPDFPage& page = doc.Page(doc.PageCount() - 1);
            // Every third page is landscape, so the first four pages are portrait, portrait,
            // landscape, portrait.
            page.SetOrientation(i % 3 == 0 ? poPageLandscape : poPagePortrait);
            test::DrawExportStylePage(page, &font, 60);
            if (i < pages)
                doc.NewPage();
        }
        doc.EndDoc();
        EXPECT_EQ(QpdfProblems(path), "");
        EXPECT_EQ(test::PdfinfoPageCount(path), pages);
        std::vector<std::string> sizes = test::PdfinfoPageSizes(path, 4);
        EXPECT_EQ(sizes,
                  (std::vector<std::string>{"595 x 842", "595 x 842", "842 x 595", "595 x 842"}));
        ParsedPdf pdf = ParsePdf(path);
        // One information object, four objects per page (form, resources, content, page), then
        // pages, font, catalog and object 0: 6004 for 1500 pages.
        EXPECT_EQ(pdf.size, 1 + 4 * pages + 1 + 1 + 1 + 1);
    }
}

TEST(TPDFDocument, OnePassWritesPagesAsTheyAreFinished) {
    REQUIRE_JUDGES();
    TempDir dir;
    std::string path = dir.File("onepass.pdf");
    TPDFDocument doc;
    ExportSettings(doc, path);
    // Must be set before BeginDoc, as Messages shows.
    doc.SetOnePass(true);
    doc.BeginDoc();
    TPDFFont& font = doc.Fonts().Add(MakeFont(doc));
    for (int i = 1; i <= 5; ++i) {
        // Page(i) throws in one-pass mode, so the current page is taken from the page list.
        TPDFPage& page = *doc.Pages().Current();
        test::DrawExportStylePage(page, &font, 5);
        if (i < 5)
            doc.NewPage();
    }
    EXPECT_EQ(doc.PageCount(), 5);
    doc.EndDoc();
    EXPECT_EQ(QpdfProblems(path), "");
    EXPECT_EQ(test::PdfinfoPageCount(path), 5);
    // In one pass the first page's form took object 1, ahead of the information dictionary.
    ParsedPdf pdf = ParsePdf(path);
    // The first page was written before the information dictionary.
    EXPECT_NE(pdf.Object(1).find("/Type /XObject"), std::string::npos);
}

// A page left behind by NewPage can still be drawn on; its content is kept
// compressed meanwhile and comes back whole and balanced.
TEST(TPDFDocument, EarlierPageCanBeDrawnOnAfterNewPage) {
    REQUIRE_JUDGES();
    TempDir dir;
    std::string path = dir.File("revisit.pdf");
    TPDFDocument doc;
    doc.SetCompression(ctNone);
    doc.SetFileName(path);
    doc.BeginDoc();
    TPDFPage& first = doc.Page(0);
    // The extra save opens level 2, which has to be closed together with the base level.
    first.GSave();
    first.MoveTo(10, 10);
    first.LineTo(100, 100);
    first.Stroke();
    doc.NewPage();
    doc.SetCompression(ctFlate);  // parked data must follow the setting in force at the end
    doc.NewPage();
    // The parked content comes back whole, its open saves included.
    EXPECT_EQ(first.ContentText(), "q\r\nq\r\n10 10 m\r\n100 100 l\r\nS\r\n");
    // Drawing still reaches the first page after two NewPage calls.
    first.SetLineWidth(2);
    doc.EndDoc();
    EXPECT_EQ(QpdfProblems(path), "");
    // The closing Q lines come from EndDoc, one for the GSave and one for the base level. The
    // stream is flate although the page was parked under ctNone.
    ParsedPdf pdf = ParsePdf(path);
    // page 1: resources 2, content 3, page 4
    EXPECT_EQ(FlateDecompress(pdf.StreamData(3)),
              "q\r\nq\r\n10 10 m\r\n100 100 l\r\nS\r\n2 w\r\nQ\r\nQ\r\n");
}

TEST(TPDFDocument, CatalogLinesForLayoutModeAndPreferences) {
    TempDir dir;
    struct Case {
        TPageLayout layout;
        TPageMode mode;
        TViewerPreferences prefs;
        const char* expected;
    };
    // Preferences are written in a fixed order whatever order the set lists them in, and the
    // dictionary is omitted when the set is empty.
    const Case cases[] = {
        {plOneColumn, pmUseNone, {}, "/PageLayout /OneColumn\r\n/PageMode /UseNone\r\n"},
        {plTwoColumnLeft,
         pmUseOutlines,
         {vpHideToolBar, vpCenterWindow},
         "/PageLayout /TwoColumnLeft\r\n/ViewerPreferences <<\r\n/HideToolbar true\r\n"
         "/CenterWindow true\r\n>>\r\n/PageMode /UseOutlines\r\n"},
        {plTwoColumnRight,
         pmFullScreen,
         {vpCenterWindow, vpFitWindow, vpHideWindowUI, vpHideMenuBar, vpHideToolBar},
         "/PageLayout /TwoColumnRight\r\n/ViewerPreferences <<\r\n/HideToolbar true\r\n"
         "/HideMenubar true\r\n/HideWindowUI true\r\n/FitWindow true\r\n/CenterWindow true\r\n"
         ">>\r\n/PageMode /FullScreen\r\n"},
    };
    for (const Case& c : cases) {
        // Every case writes over the same file.
        std::string path = dir.File("catalog.pdf");
        TPDFDocument doc;
        doc.SetFileName(path);
        doc.SetPageLayout(c.layout);
        doc.SetPageMode(c.mode);
        doc.SetViewerPreferences(c.prefs);
        doc.BeginDoc();
        doc.EndDoc();
        ParsedPdf pdf = ParsePdf(path);
        // In a one-page document the catalog is object 6 and the page tree object 5.
        EXPECT_EQ(pdf.Object(6), std::string("6 0 obj<<\r\n/Type /Catalog\r\n/Pages 5 0 R\r\n") +
                                     c.expected + ">>\nendobj");
        if (test::HaveTool("qpdf")) {
            EXPECT_EQ(QpdfProblems(path), "");
        }
    }
}

TEST(TPDFDocument, FileIdentifierDependsOnlyOnTheFileName) {
    // RFC 1321's suite, lengths on each side of where the bit count goes, and a long one.
    const std::pair<std::string, const char*> digests[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {std::string(55, 'x'), "04364420E25C512FD958A70738AA8F72"},
        {std::string(56, 'x'), "668A72D5BA17F08E62DABCAFAD6DB14B"},
        {std::string(63, 'x'), "7DC2CA208106A2F703567BDFF99D8981"},
        {std::string(64, 'x'), "C1BB4F81D892B2D57947682AEB252456"},
        {std::string(65, 'x'), "1BC932052302D074BDEC39795FE00CF6"},
        {std::string(1000000, 'a'), "7707D6AE4E027C70EEA2A935C2296F21"},
    };
    for (const auto& [bytes, hex] : digests)
        EXPECT_EQ(MD5Hex(bytes), hex) << bytes.size() << " bytes";
    TempDir dir;
    std::string path = dir.File("same.pdf");
    std::string trailers[2];
    for (std::string& trailer : trailers) {
        TPDFDocument doc;
        doc.SetFileName(path);
        doc.BeginDoc();
        doc.NewPage();
        doc.EndDoc();
        trailer = ParsePdf(path).trailer;
    }
    // Nothing but the path enters the identifier, so two documents written to the same name get
    // identical trailers.
    std::string id = MD5Hex(path);
    EXPECT_NE(trailers[0].find("/ID [<" + id + "><" + id + ">]"), std::string::npos);
    EXPECT_EQ(trailers[0], trailers[1]);
}

// A second document on the same object starts numbering again, so no stale
// offset of the first file reaches the second one's table.
TEST(TPDFDocument, SecondDocumentOnTheSameObjectIsComplete) {
    REQUIRE_JUDGES();
    TempDir dir;
    TPDFDocument doc;
    for (const char* name : {"one.pdf", "two.pdf"}) {
        doc.SetFileName(dir.File(name));
        doc.BeginDoc();
        doc.NewPage();
        doc.EndDoc();
        EXPECT_EQ(QpdfProblems(dir.File(name)), "");
        // Two pages of three objects each, plus information, pages and catalog, make 9 objects;
        // object 0 makes 10.
        EXPECT_EQ(ParsePdf(dir.File(name)).size, 10);
    }
}

TEST(TPDFDocument, ImagesAndPageLevelTextPassTheJudge) {
    REQUIRE_JUDGES();
    TempDir dir;
    std::string path = dir.File("image.pdf");
    TPDFDocument doc;
    doc.SetFileName(path);
    doc.BeginDoc();
    TPDFPage& page = doc.Page(0);
    // 2 by 1 in colour takes 6 bytes, and 1 by 2 in gray takes 2.
    TPDFImage& rgb = doc.Images().Add(2, 1, false, std::string("\xFF\0\0\0\0\xFF", 6));
    TPDFImage& gray = doc.Images().Add(1, 2, true, std::string("\x10\xF0", 2));
    // 2 by 2 in gray needs 4 bytes, so the 3 given make Add throw.
    EXPECT_THROW(doc.Images().Add(2, 2, true, "abc"), EPDFError);
    page.DrawImage(rgb, 100, 100, 200, 100);
    page.DrawImage(gray, 100, 300, 50, 100);
    TPDFFont& font = doc.Fonts().Add(MakeFont(doc));
    page.SetFont(font);
    page.SetTextMatrix(0, 12, 72, 700);
    page.ShowText("Hello");
    doc.EndDoc();
    EXPECT_EQ(QpdfProblems(path), "");
    ParsedPdf pdf = ParsePdf(path);
    // ImageB and ImageC join the procedure set because a gray and a colour image are drawn along
    // with the text.
    EXPECT_NE(pdf.bytes.find("/ProcSet [/PDF /Text /ImageB /ImageC ]\r\n/Font <<\r\n/TT0 "),
              std::string::npos);
    // The images are named Img0 and Img1 in the order added, and here they are objects 1 and 2.
    EXPECT_NE(pdf.bytes.find("/XObject <<\r\n/Img0 1 0 R\r\n/Img1 2 0 R\r\n>>"), std::string::npos);
}

// The form matrix carries the page scale; at small zooms two decimals would
// change the size of the drawing (0.016 would become 0.02).
TEST(TPDFDocument, FormMatrixKeepsSmallScales) {
    TempDir dir;
    std::string path = dir.File("zoom10.pdf");
    TPDFDocument doc;
    doc.SetResolution(144);
    doc.SetFileName(path);
    doc.BeginDoc();
    TPDFPage& page = doc.Page(0);
    auto form = page.NewForm();
    form->Rectangle(0, 0, 10, 10);
    form->Fill();
    int index = page.AddForm(std::move(form));
    page.DrawForm(index);
    // The matrix is set after DrawForm and still reaches the file. 826.999999 prints as 827, while
    // 0.016 keeps its three decimals.
    page.Form(index).SetMatrix(0.016, 0, 0, 0.016, 15, 826.999999);
    doc.EndDoc();
    EXPECT_NE(ParsePdf(path).Object(2).find("/Matrix [0.016 0 0 0.016 15 827 ]"),
              std::string::npos);
    if (test::HaveTool("qpdf")) {
        EXPECT_EQ(QpdfProblems(path), "");
    }
}

TEST(TPDFDocument, AutoLaunchOpensTheFileAndIgnoresFailures) {
    TempDir dir;
    std::string bin = dir.File("bin");
    std::filesystem::create_directory(bin);
    std::string marker = dir.File("opened.txt");
    {
        // The script writes its first argument to a .part file and then renames it, so the marker
        // only appears once it is complete.
        std::FILE* f = std::fopen((bin + "/xdg-open").c_str(), "w");
        std::fprintf(f, "#!/bin/sh\nprintf '%%s' \"$1\" > %s.part && mv %s.part %s\n",
                     marker.c_str(), marker.c_str(), marker.c_str());
        std::fclose(f);
        // owner_all includes execute permission, so the script can run.
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    }
    const char* oldPath = std::getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    std::string path = dir.File("launched.pdf");
    auto writeOne = [&] {
        TPDFDocument doc;
        doc.SetFileName(path);
        doc.SetAutoLaunch(true);
        doc.BeginDoc();
        doc.EndDoc();
    };
    // Prepending bin makes the launch find this xdg-open first.
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    // The wait that follows polls up to 500 times at 10 ms, 5 seconds in all.
    writeOne();
    // The viewer runs detached; give it a moment to start.
    for (int i = 0; i < 500 && !test::FileExists(marker); ++i)
        usleep(10000);
    EXPECT_EQ(test::ReadFile(marker), path);
    // A PATH with no launcher makes the launch fail, and EndDoc must still return and leave the
    // file behind.
    setenv("PATH", dir.File("nowhere").c_str(), 1);
    EXPECT_NO_THROW(writeOne());
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_TRUE(test::FileExists(path));
}

// Every message of the writer's failure table.
TEST(TPDFDocument, Messages) {
    TempDir dir;
    // Returns the EPDFError text, or "(no error)" when the action completes. Other exceptions
    // propagate.
    auto message = [](auto&& action) -> std::string {
        try {
            action();
        } catch (const EPDFError& e) {
            return e.what();
        }
        return "(no error)";
    };
    TPDFDocument doc;
    // Before BeginDoc, every call that needs a running document throws the same message.
    EXPECT_EQ(message([&] { doc.NewPage(); }), "Generation PDF file not activated");
    EXPECT_EQ(message([&] { doc.PageCount(); }), "Generation PDF file not activated");
    EXPECT_EQ(message([&] { doc.Page(0); }), "Generation PDF file not activated");
    EXPECT_EQ(message([&] { doc.EndDoc(); }), "Generation PDF file not activated");

    doc.SetFileName(dir.File("messages.pdf"));
    doc.BeginDoc();
    EXPECT_EQ(message([&] { doc.BeginDoc(); }), "Generation PDF file in progress");
    EXPECT_EQ(message([&] { doc.SetFileName("x.pdf"); }), "Generation PDF file in progress");
    EXPECT_EQ(message([&] { doc.SetOnePass(true); }), "Generation PDF file in progress");
    EXPECT_EQ(message([&] { doc.SetSecurity({}); }), "Generation PDF file in progress");
    // The rejected SetFileName left the name unchanged.
    EXPECT_EQ(doc.FileName(), dir.File("messages.pdf"));
    EXPECT_EQ(message([&] { doc.Page(-1); }), "Out of range");
    // BeginDoc made one page, so only index 0 is valid.
    EXPECT_EQ(message([&] { doc.Page(1); }), "Out of range");
    // Object numbers run from 1 to ObjectCount, so one past each end is checked.
    EXPECT_EQ(message([&] { doc.Engine().StartObject(doc.Engine().ObjectCount() + 1); }),
              "Out of range");
    EXPECT_EQ(message([&] { doc.Engine().StartObject(0); }), "Out of range");

    TPDFPage& page = doc.Page(0);
    // BeginDoc already made this page's canvas.
    EXPECT_EQ(message([&] { page.CreateDrawingCanvas(); }), "Canvas for this page already created");
    // Landscape exchanges width and height, so the width becomes 842.
    page.SetOrientation(poPageLandscape);  // still allowed: nothing drawn yet
    EXPECT_EQ(page.Width(), 842);
    // Converting coordinates and drawing puts the page in progress, and from then on its size is
    // fixed.
    page.MoveTo(page.XToPoints(10), page.YToPoints(10));
    EXPECT_EQ(message([&] { page.SetOrientation(poPagePortrait); }), "Page in progress");
    EXPECT_EQ(message([&] { page.SetWidth(100); }), "Page in progress");
    EXPECT_EQ(message([&] { page.SetHeight(100); }), "Page in progress");
    // Abort ends generation without EndDoc.
    doc.Abort();

    TPDFDocument onePass;
    onePass.SetOnePass(true);
    onePass.SetFileName(dir.File("onepass.pdf"));
    onePass.BeginDoc();
    EXPECT_EQ(message([&] { onePass.Page(0); }), "Cannot access to page in One Pass mode");
    onePass.Abort();

    TPDFCompressionStream stream;
    stream.Write("abc");
    char buf[4];
    // The stream only accepts writes; reading, or seeking from the beginning, throws.
    EXPECT_EQ(message([&] { stream.Read(buf, 4); }), "Invalid stream operation");
    EXPECT_EQ(message([&] { stream.Seek(0, TPDFCompressionStream::soBeginning); }),
              "Invalid stream operation");
    // Seeking zero from the current position reports the number of bytes written so far, 3.
    EXPECT_EQ(stream.Seek(0, TPDFCompressionStream::soCurrent), 3);
    EXPECT_EQ(FlateDecompress(stream.Finish()), "abc");
    // The argument 42 is refused both by the stream constructor and by FlateCompress.
    EXPECT_EQ(message([&] { TPDFCompressionStream bad(42); }), "Compression error");
    EXPECT_EQ(message([&] { FlateCompress("abc", 42); }), "Compression error");
    EXPECT_EQ(message([&] { FlateDecompress("not zlib data"); }), "Compression error");

    TPDFDocument secure;
    TPDFSecurityOptions rc4;
    rc4.State = ss128RC4;
    secure.SetSecurity(rc4);
    secure.SetFileName(dir.File("secure.pdf"));
    // RC4 security is refused at BeginDoc, before any file is created.
    EXPECT_EQ(message([&] { secure.BeginDoc(); }), "Encryption is not supported");
    EXPECT_FALSE(test::FileExists(dir.File("secure.pdf")));
}

}  // namespace
}  // namespace cvp::pdf
