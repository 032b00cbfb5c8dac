#pragma once
// A PDF file written object by object: set the properties and FileName,
// BeginDoc (the first page exists at once), draw, NewPage for each further
// page, EndDoc. The file appears at FileName only when EndDoc succeeds.

#include <chrono>
#include <memory>
#include <string>

#include "pdf/document/PDFTypes.h"
#include "pdf/document/TPDFEngine.h"
#include "pdf/document/TPDFImages.h"
#include "pdf/document/TPDFOutputFile.h"
#include "pdf/document/TPDFPage.h"
#include "pdf/document/TPDFPages.h"
#include "pdf/fonts/TPDFFonts.h"

namespace cvp::pdf {

// Texts are bytes, UTF-8 or Windows-1252 like a report's lines; each is
// written as a PDF text string.
struct TPDFDocInfo {
    std::string Creator;
    std::string Author;
    std::string Title;
    std::string Subject;
    std::string Keywords;
    std::chrono::system_clock::time_point CreationDate;
    std::string Producer;
};

extern const char* const kPDFWriterProducer;

class TPDFDocument {
public:
    TPDFDocument();
    // Abandons a document still being generated (its temporary file goes).
    ~TPDFDocument();
    TPDFDocument(const TPDFDocument&) = delete;
    TPDFDocument& operator=(const TPDFDocument&) = delete;

    void BeginDoc();
    void NewPage();
    int PageCount();
    TPDFPage& Page(int index);
    void EndDoc();
    void Abort() noexcept;
    bool Generating() const { return generating_; }

    bool AutoCreateURL() const { return pages_.AutoCreateURL; }
    void SetAutoCreateURL(bool value) { pages_.AutoCreateURL = value; }
    bool AutoLaunch() const { return autoLaunch_; }
    void SetAutoLaunch(bool value) { autoLaunch_ = value; }
    TCompressionType Compression() const { return compression_; }
    void SetCompression(TCompressionType value);
    TPDFDocInfo& DocumentInfo() { return info_; }
    TPDFEMFParseOptions& EMFOptions() { return pages_.EMFOptions(); }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& value);
    int JPEGQuality() const { return jpegQuality_; }
    void SetJPEGQuality(int value) { jpegQuality_ = value; }
    bool OnePass() const { return onePass_; }
    void SetOnePass(bool value);
    TPageLayout PageLayout() const { return pageLayout_; }
    void SetPageLayout(TPageLayout value) { pageLayout_ = value; }
    TPageMode PageMode() const { return pageMode_; }
    void SetPageMode(TPageMode value) { pageMode_ = value; }
    int Resolution() const { return engine_.Resolution(); }
    void SetResolution(int value) { engine_.SetResolution(value); }
    const TPDFSecurityOptions& Security() const { return security_; }
    void SetSecurity(const TPDFSecurityOptions& value);
    TViewerPreferences ViewerPreferences() const { return viewerPreferences_; }
    void SetViewerPreferences(TViewerPreferences value) { viewerPreferences_ = value; }
    // See TPDFPages::CompactPages; off by default.
    bool CompactPages() const { return pages_.CompactPages; }
    void SetCompactPages(bool value) { pages_.CompactPages = value; }
    bool EmulateStandardFont() const { return fonts_.EmulateStandardFont; }
    void SetEmulateStandardFont(bool value) { fonts_.EmulateStandardFont = value; }

    // The writer's parts, for the drawing and font code.
    TPDFEngine& Engine() { return engine_; }
    TPDFPages& Pages() { return pages_; }
    TPDFFonts& Fonts() { return fonts_; }
    TPDFImages& Images() { return images_; }

private:
    void RequireIdle() const;
    void RequireGenerating() const;
    void StartPage();
    void ClearManagers();
    void WriteInfo(int number);
    void WriteCatalog(int number);

    TPDFEngine engine_;
    TPDFFonts fonts_;
    TPDFImages images_;
    TPDFPages pages_;
    TPDFDocInfo info_;
    std::unique_ptr<TPDFOutputFile> output_;
    bool generating_ = false;
    bool autoLaunch_ = false;
    TCompressionType compression_ = ctFlate;
    std::string fileName_;
    int jpegQuality_ = 80;
    bool onePass_ = false;
    TPageLayout pageLayout_ = plSinglePage;
    TPageMode pageMode_ = pmUseNone;
    TPDFSecurityOptions security_;
    TViewerPreferences viewerPreferences_;
};

// MD5 of the bytes as 32 upper-case hexadecimal digits.
std::string MD5Hex(std::string_view bytes);

}  // namespace cvp::pdf
