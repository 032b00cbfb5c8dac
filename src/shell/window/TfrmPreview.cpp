#include "shell/window/TfrmPreview.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include "document/DocumentPrefetch.h"
#include "document/DocumentReader.h"
#include "history/THistoryStore.h"
#include "history/THistoryWriter.h"
#include "shell/bars/BarFocus.h"
#include "shell/bars/TBarCombo.h"
#include "shell/bars/TBarLayout.h"
#include "shell/bars/TFindBar.h"
#include "shell/look/ColourSchemes.h"
#include "shell/look/ProgramIcon.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/settings/DialogFolders.h"
#include "shell/settings/SettingsCheck.h"
#include "shell/settings/ViewerSettings.h"
#include "shell/window/DropOpen.h"
#include "shell/window/QtTickDispatcher.h"
#include "shell/window/ShellPrintJobFeedback.h"
#include "shell/window/TPrinterListWatch.h"
#include "shell/window/WindowSettings.h"
#include "shell/window/startup/MissingDocument.h"
#include "support/FileChecks.h"
#include "support/MessageText.h"
#include "support/TacAccurateTimer.h"
#include "support/VersionInfo.h"

namespace cvp::shell {

namespace {

constexpr int kTimerIntervalMs = 1000;
constexpr int kPreviewGap = 8;

}  // namespace

TfrmPreview::TfrmPreview(const StartupArgs& startup, QWidget* parent,
                         cvp::document::DocumentPrefetch* prefetch)
    : QMainWindow(parent), prefetch_(prefetch) {
    setObjectName("frmPreview");
    // The core's messages appear as message boxes over this window.
    previousSink_ = cvp::support::SetMessageSink([this](const std::string& text) {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                        QString::fromStdString(text), QMessageBox::Ok, this);
        // The texts name files, and a name like "<b>x</b>.txt" is no markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    FormCreate(startup);
}

TfrmPreview::~TfrmPreview() {
    // The find bar, hidden as the window's widgets go, must not report to a
    // window that is no longer one.
    if (findBar != nullptr)
        findBar->ShowProgress = nullptr;
    FormDestroy();
    cvp::support::SetMessageSink(previousSink_);
}

void TfrmPreview::FormCreate(const StartupArgs& startup) {
    ExitRequested = false;
    DocumentPath.clear();
    SaveToolbarOnClose = false;
    LoadSettings = true;
    Startup = startup;
    DocumentPath = Startup.documentPath;
    SaveToolbarOnClose = Startup.saveToolbarOnClose;
    LoadSettings = Startup.loadSettings;
    ExitRequested = Startup.exitRequested;
    if (ExitRequested) {
        // Nothing of the window is prepared; the registration switches have
        // run before any window existed, and the caller ends the program.
        return;
    }
    formCreated_ = true;
    // Boxes shown during start-up run an event loop; whatever it delivers
    // finds a document, empty until one is read.
    DocumentLines = std::make_shared<cvp::document::DocumentLines>();
    RawDocumentLines = DocumentLines;

    pagePrinter_ = std::make_unique<cvp::pageprinter::TPagePrinter>();
    // Print jobs ask their questions here; the window shows no progress
    // dialog, and stays responsive while a job goes to the queue.
    jobFeedback_ = std::make_unique<ShellPrintJobFeedback>(*pagePrinter_, this);
    pagePrinter_->SetJobFeedback(jobFeedback_.get());
    pagePrinter_->SetShowProgress(false);
    if (auto* printer = pagePrinter_->Printer())
        printer->ProcessMessages = [] { QCoreApplication::processEvents(); };
    previewPanel = new TPreviewPanel(*pagePrinter_, this);
    previewPanel->setObjectName("previewPanel");
    if (const char* timing = std::getenv("CVPREVIEW_TIMING"); timing != nullptr && *timing) {
        timing_ = true;
        timingExit_ = std::string(timing) == "exit";
        previewPanel->OnPagePainted = [this](int page) {
            if (page != 1 || firstPaintTold_)
                return;
            firstPaintTold_ = true;
            TellTiming("first page painted");
        };
    }
    ApplyPreviewPanelSettings();
    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(kPreviewGap, kPreviewGap, kPreviewGap, kPreviewGap);
    layout->addWidget(previewPanel);
    setCentralWidget(centre);
    AcceptDroppedFiles(*this);
    previewPanel->installEventFilter(this);
    previewPanel->viewport()->installEventFilter(this);
    qApp->installEventFilter(this);
    connect(previewPanel, &TPreviewPanel::WheelDown, this, [this] {
        if (actNextPage->isEnabled())
            actExecute(actNextPage);
    });
    connect(previewPanel, &TPreviewPanel::WheelUp, this, [this] {
        if (actPrevPage->isEnabled())
            actExecute(actPrevPage);
    });
    connect(previewPanel, &TPreviewPanel::WheelZoom, this, &TfrmPreview::ZoomFromWheel);
    connect(previewPanel, &TPreviewPanel::PinchZoom, this, &TfrmPreview::ZoomAt);

    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateFindBar();
    CreateStatusBar();
    CreateBarItems();
    printerWatch_ = new TPrinterListWatch(this);
    connect(printerWatch_, &TPrinterListWatch::ListChanged, this, &TfrmPreview::PrinterListChanged);
    SetScreenTips();
    ReturnFocusAfterBarUse(*this, previewPanel);
    setWindowIcon(ProgramIcon());
    resize(1000, 760);

    dxThemeCombo->Fill(ColourSchemeNames());
    dxThemeCombo->SetText(SkinName);
    SetStateIndicator(false);

    // Active from its creation: the first tick lays out whatever is loaded by then.
    tickDispatcher_ = std::make_unique<QtTickDispatcher>();
    acAccurateTimer1 = std::make_unique<cvp::support::TacAccurateTimer>(*tickDispatcher_);
    acAccurateTimer1->SetInterval(kTimerIntervalMs);
    acAccurateTimer1->OnTimer = [this](cvp::support::TacAccurateTimer&) {
        acAccurateTimer1Timer();
    };

    TellTiming("window built");
    HistoryPath = cvp::history::THistoryStore::HistoryPath();
    // The store enciphers with the phrase it is opened with, so the stored
    // one must be known before the history opens.
    if (std::optional<QString> notice = SetAsideDamagedSettings())
        cvp::support::ShowMessageText(notice->toStdString());
    HistoryPassPhrase = StoredHistoryPassPhrase();
    OpenHistory();
    FillHistoryList();

    show();
    FormShow();

    dxFontSize->Fill({"Auto", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "16",
                      "20", "24", "32"});
    // The same form as the zoom commands show ("110%").
    dxZoom->Fill(
        {"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%", "Text Width", "Whole Page"});
    dxZoom->SetText("Whole Page");
    previewPanel->ZoomToFit();

    ApplyInitialSettings();
    // Values of the wrong kind gave their defaults; one box names them all.
    if (LoadSettings)
        if (const QStringList unusable = UnusableSettings(UserSettings()); !unusable.isEmpty())
            cvp::support::ShowMessageText(UnusableSettingsNotice(unusable).toStdString());
    // From here on a tick may lay out; one that came earlier (during a box
    // about the history, say) left its request for the next tick.
    layoutReady_ = true;

    if (DocumentPath == "-") {
        startupCompleted_ = true;
        try {
            LoadStandardInput();
        } catch (const std::exception& e) {
            cvp::support::ShowMessageText(std::string("stdin: ") + e.what());
            return;
        }
        AddToHistory();
        RequestLayoutNow();
        return;
    }
    if (DocumentPath.empty() || !cvp::support::FileExistsNotDir(DocumentPath)) {
        // The dialog then starts in that folder, or in the missing file's.
        if (!DocumentPath.empty())
            if (const std::string why = WhyNoDocument(DocumentPath); !why.empty())
                cvp::support::ShowMessageText(why);
        QString chosen;
        if (!RunOpenDialog(chosen)) {
            close();
            return;
        }
        DocumentPath = QFile::encodeName(chosen).toStdString();
    }
    startupCompleted_ = true;
    if (cvp::support::FileExistsNotDir(DocumentPath)) {
        try {
            LoadDocumentFile(DocumentPath);
        } catch (const std::exception& e) {
            cvp::support::ShowMessageText(DocumentPath + ": " + e.what());
            return;
        }
        AddToHistory();
        RequestLayoutNow();
    }
}

void TfrmPreview::FormShow() {
    if (ExitRequested)
        return;
    const auto version = cvp::support::ReadVersionInfo(cvp::support::ExecutablePath());
    const QString description = version.fileDescription.empty()
                                    ? QStringLiteral("Corvane Preview")
                                    : QString::fromStdString(version.fileDescription);
    QApplication::setApplicationName(description);
    caption_ = description + " - v" + QString::fromStdString(version.fileVersion);
    setWindowTitle(caption_);
    setVisible(true);
    raise();
    activateWindow();
    RequestLayout();
}

void TfrmPreview::FormDestroy() {
    if (!formCreated_)
        return;
    acAccurateTimer1.reset();
    qApp->removeEventFilter(this);
    if (!ExitRequested) {
        // No box from here: its event loop would reach a window being
        // taken apart.
        if (!settingsSaved_ && !SaveViewerSettings(*this))
            std::fprintf(stderr, "cvpreview: %s\n", SettingsNotSavedNotice().c_str());
        // The entry of a report just opened is kept: the window, closed
        // already, waits here for its write to end.
        StopHistoryWriter();
        SaveHistory();
    }
    StopHistoryWriter();
    history_.reset();
    DocumentLines.reset();
}

// The main window's own look and page settings for its preview.
void TfrmPreview::ApplyPreviewPanelSettings() {
    previewPanel->setFrameShape(QFrame::NoFrame);
    previewPanel->SetColor(palette().color(QPalette::Dark));
    previewPanel->SetGradientBackground(false);
    previewPanel->SetShadowColor(palette().color(QPalette::Shadow));
    auto& pp = *pagePrinter_;
    pp.SetMarginTop(0.5);
    pp.SetMarginBottom(0.5);
    pp.SetMarginLeft(0.5);
    pp.SetMarginRight(0.5);
    pp.SetPageBorderOffset(0.05);
    pp.SetWordWrap(false);
    previewPanel->SetZoomPercent(44);
}

void TfrmPreview::ApplyInitialSettings() {
    const bool wasBusy = Busy;
    Busy = true;
    dxThemeCombo->SetText("SevenClassic");
    FillFontList();
    FillPrinterList();
    dxFont->SetItemIndex(0);
    dxFontSize->SetItemIndex(0);
    AutoFit = true;
    actAutoScale->setChecked(true);
    MinFontSize = 2;
    dxFontSize->SetText("Auto");
    auto& pp = *pagePrinter_;
    pp.SetTitle("Corvane Preview");
    pp.SetFilename(DocumentPath);
    pp.SetWordWrap(false);
    PDFViewAction = StoredPdfViewAction();
    ShowMaxHistItems(StoredMaxHistoryItems());
    TStoredTexts stored;
    MaxLines = 0;
    CentreOnScreen(*this);
    if (LoadSettings) {
        if (RestoreBarsAndPlacement(*this)) {
            stored = ReadStoredTexts();
            // Shown as code would set them: with Busy set only the colour
            // scheme and the zoom take effect here.
            if (stored.font)
                dxFont->SetText(*stored.font);
            if (stored.fontSize)
                dxFontSize->SetText(*stored.fontSize);
            if (stored.printer)
                dxPrinter->SetText(*stored.printer);
            if (stored.theme)
                dxThemeCombo->SetText(*stored.theme);
            if (stored.zoom)
                dxZoom->SetText(*stored.zoom);
            if (stored.pdfZoom)
                dxPDFzoom->setValue(*stored.pdfZoom);
        }
        MaxLines = StoredMaxLines();
        actSheetView->setChecked(StoredSheetView());
        actReloadOnChange->setChecked(StoredReloadOnChange());
    }
    ShowZoomText(previewPanel->ZoomPercent());
    AutoFontSize = 12;
    const int family =
        dxFont->findText(QString::fromStdString(pp.Font().name), Qt::MatchFixedString);
    if (family >= 0)
        dxFont->SetItemIndex(family);
    else
        dxFont->SetText(QString::fromStdString(pp.Font().name));
    Busy = wasBusy;

    // The report comes back in the font, size and printer it was left in,
    // and the first layout shows it at the zoom it was left at.
    if (stored.font && dxFont->findText(*stored.font, Qt::MatchFixedString) >= 0) {
        dxFont->SetText(*stored.font);
        dxFontChange();
    }
    if (stored.fontSize && dxFontSize->findText(*stored.fontSize) >= 0) {
        dxFontSize->SetText(*stored.fontSize);
        dxFontSizeChange();
    }
    if (stored.printer) {
        const int index = dxPrinter->findText(*stored.printer);
        auto* printer = pp.Printer();
        if (index >= 0 && printer && index != printer->SelectedIndex()) {
            dxPrinter->SetItemIndex(index);
            dxPrinterChange();
        }
    }
    // After the printer: the margins are held to its paper.
    if (LoadSettings)
        RestorePageSetup(ReadStoredPageSetup());
    if (stored.zoom && dxZoom->findText(*stored.zoom) >= 0)
        firstPassZoom_ = *stored.zoom;
    UpdateNavigation();
}

void TfrmPreview::dxThemeComboChange() {
    SkinName = dxThemeCombo->Text();
    ApplyColourScheme(SkinName);
    // The preview's surroundings follow the scheme too.
    previewPanel->SetColor(QApplication::palette().color(QPalette::Dark));
    previewPanel->SetShadowColor(QApplication::palette().color(QPalette::Shadow));
}

void TfrmPreview::TellTiming(const char* moment) const {
    if (!timing_)
        return;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "cvpreview: %s at %.3f\n", moment, now);
}

}  // namespace cvp::shell
