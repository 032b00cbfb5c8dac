/*
 * Drives one PDF file from start to end. BeginDoc checks the state, resets numbering, opens the
 * output, writes the header and starts the first page, and NewPage finishes the current page and
 * adds another. EndDoc writes the info object, the remaining pages, the page tree, the fonts, the
 * catalog and the cross-reference table, then commits the file. The engine, fonts, images and
 * pages managers share the engine's numbering and stream, and generating_ decides which calls are
 * allowed. A failure inside EndDoc discards the output through Abort, which the destructor also
 * calls.
 */
#include "pdf/document/TPDFDocument.h"

#include <ctime>

#include "pdf/document/EPDFError.h"
#include "pdf/document/FileLauncher.h"
#include "pdf/document/Md5.h"
#include "pdf/document/PDFFormat.h"

namespace cvp::pdf {

const char* const kPDFWriterProducer = "Corvane PDF Writer 1.0";

namespace {

// Produces "D:" and then 14 digits for year, month, day, hour, minute and second in local time,
// with no time-zone part; the 32-byte buffer holds those 16 characters and the terminator.
std::string FormatCreationDate(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "D:%Y%m%d%H%M%S", &local);
    return buf;
}

}  // namespace

// Each digest byte becomes two digits, high nibble first, so a byte 0x3A gives "3A" and the
// 16-byte digest gives 32 characters.
std::string MD5Hex(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : Md5(bytes)) {
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

// Members are built in declaration order (engine_, fonts_, images_, pages_), so the engine exists
// before any manager takes a reference to it; compression 1 matches the default ctFlate.
TPDFDocument::TPDFDocument()
    : engine_(72), fonts_(engine_), images_(engine_), pages_(engine_, fonts_, images_) {
    engine_.SetCompression(1);
    info_.Creator = "Corvane Preview";
    info_.CreationDate = std::chrono::system_clock::now();
    info_.Producer = kPDFWriterProducer;
    info_.Author = "Windows 9x/NT/2000/XP/Vista User";
    info_.Title = "No Title";
    info_.Subject = "None";
    info_.Keywords = "CorvanePDF";
}

TPDFDocument::~TPDFDocument() {
    Abort();
}

void TPDFDocument::RequireIdle() const {
    if (generating_)
        throw EPDFError("Generation PDF file in progress");
}

void TPDFDocument::RequireGenerating() const {
    if (!generating_)
        throw EPDFError("Generation PDF file not activated");
}

// This setter is not guarded by RequireIdle, so a change during generation applies to streams the
// engine writes afterwards; any type other than ctFlate turns engine compression off.
void TPDFDocument::SetCompression(TCompressionType value) {
    compression_ = value;
    engine_.SetCompression(value == ctFlate ? 1 : 0);
}

void TPDFDocument::SetFileName(const std::string& value) {
    RequireIdle();
    fileName_ = value;
}

void TPDFDocument::SetOnePass(bool value) {
    RequireIdle();
    onePass_ = value;
}

void TPDFDocument::SetSecurity(const TPDFSecurityOptions& value) {
    RequireIdle();
    security_ = value;
}

void TPDFDocument::ClearManagers() {
    pages_.Clear();
    images_.Clear();
    fonts_.Clear();
}

void TPDFDocument::BeginDoc() {
    RequireIdle();
    // Writing an unencrypted file when encryption was asked for would
    // silently expose what the caller meant to protect.
    if (security_.State != ssNone)
        throw EPDFError("Encryption is not supported");
    // Pages, images and fonts left from an earlier document are dropped before numbering restarts,
    // so none of them keeps a number from the old file.
    ClearManagers();
    engine_.SetStream(nullptr);
    output_.reset();
    // One file per document: numbers and offsets of an earlier file would
    // corrupt this one's cross-reference table.
    engine_.ResetNumbering();
    // The file ID is the MD5 of the file name, and the trailer writes it twice in /ID.
    engine_.SetFileID(MD5Hex(fileName_));
    engine_.SetSecurityState(security_.State);
    output_ = std::make_unique<TPDFOutputFile>(fileName_);
    // The stream must be set before the header lines, because every engine write raises when no
    // stream is set.
    engine_.SetStream(output_.get());
    engine_.PutLine("%PDF-1.4");
    engine_.PutLine("%\xD2\xE5\xD1\xF2");
    generating_ = true;
    StartPage();
    images_.JPEGQuality = jpegQuality_;
}

// Finishes the current page when pages exist, then adds a new one; in one-pass mode it saves the
// page that was current before Add, but only when that index is not negative.
void TPDFDocument::StartPage() {
    int previous = pages_.CurrentIndex();
    if (pages_.Count() > 0)
        pages_.FinishCurrent(!onePass_);
    pages_.Add();
    if (onePass_ && previous >= 0)
        pages_.SavePage(previous);
}

void TPDFDocument::NewPage() {
    RequireGenerating();
    StartPage();
}

int TPDFDocument::PageCount() {
    RequireGenerating();
    return pages_.Count();
}

// In one-pass mode each earlier page is saved as soon as the next one starts, so index access is
// refused outright.
TPDFPage& TPDFDocument::Page(int index) {
    RequireGenerating();
    if (onePass_)
        throw EPDFError("Cannot access to page in One Pass mode");
    if (index < 0 || index >= pages_.Count())
        throw EPDFError("Out of range");
    return pages_.Page(index);
}

// Each entry is the key followed by the value as a PDF text string, and the creation date is
// formatted before it is written.
void TPDFDocument::WriteInfo(int number) {
    engine_.StartObject(number);
    auto entry = [this](const char* key, std::string_view value) {
        engine_.PutLine(std::string(key) + TextString(value));
    };
    entry("/Creator ", info_.Creator);
    entry("/CreationDate ", FormatCreationDate(info_.CreationDate));
    entry("/Producer ", info_.Producer);
    entry("/Author ", info_.Author);
    entry("/Title ", info_.Title);
    entry("/Subject ", info_.Subject);
    entry("/Keywords ", info_.Keywords);
    engine_.EndObject();
}

void TPDFDocument::WriteCatalog(int number) {
    engine_.StartObject(number);
    engine_.PutLine("/Type /Catalog");
    engine_.PutLine("/Pages " + pages_.Reference());
    // Each table here is indexed by the enum value itself, so its order must follow TPageLayout,
    // TViewerPreference and TPageMode.
    static const char* const layouts[] = {"/PageLayout /SinglePage", "/PageLayout /OneColumn",
                                          "/PageLayout /TwoColumnLeft",
                                          "/PageLayout /TwoColumnRight"};
    engine_.PutLine(layouts[pageLayout_]);
    // The preferences dictionary is written only when at least one preference is set, with one
    // line for each preference present.
    if (!viewerPreferences_.Empty()) {
        engine_.PutLine("/ViewerPreferences <<");
        static const char* const preferences[] = {"/HideToolbar true", "/HideMenubar true",
                                                  "/HideWindowUI true", "/FitWindow true",
                                                  "/CenterWindow true"};
        for (int p = vpHideToolBar; p <= vpCenterWindow; ++p)
            if (viewerPreferences_.Contains(static_cast<TViewerPreference>(p)))
                engine_.PutLine(preferences[p]);
        engine_.PutLine(">>");
    }
    static const char* const modes[] = {"/PageMode /UseNone", "/PageMode /UseOutlines",
                                        "/PageMode /UseThumbs", "/PageMode /FullScreen"};
    engine_.PutLine(modes[pageMode_]);
    engine_.EndObject();
}

void TPDFDocument::EndDoc() {
    RequireGenerating();
    try {
        // The info number is taken and written first; the catalog number is taken only after pages
        // and fonts are saved, so it comes after all of their numbers.
        int info = engine_.NewObjectNumber();
        WriteInfo(info);
        // Any page still unsaved is saved here, before the page tree and the font objects are
        // written.
        pages_.FinishCurrent(false);
        for (int i = 0; i < pages_.Count(); ++i)
            if (!pages_.Page(i).Saved())
                pages_.SavePage(i);
        pages_.Save();
        fonts_.Save();
        int catalog = engine_.NewObjectNumber();
        WriteCatalog(catalog);
        engine_.WriteXrefAndTrailer(catalog, info, engine_.FileID(), 0);
        ClearManagers();
        engine_.SetStream(nullptr);
        output_->Commit();
        output_.reset();
        generating_ = false;
    } catch (...) {
        Abort();
        throw;
    }
    // Launching happens only after a successful commit; by then output_ is already reset, so an
    // exception from it leaves the committed file in place.
    if (autoLaunch_)
        OpenWithDefaultApplication(fileName_);
}

// Also works when nothing is being generated: the output is discarded only when one exists, and
// the managers and the flag are reset either way.
void TPDFDocument::Abort() noexcept {
    ClearManagers();
    engine_.SetStream(nullptr);
    if (output_) {
        output_->Discard();
        output_.reset();
    }
    generating_ = false;
}

}  // namespace cvp::pdf
