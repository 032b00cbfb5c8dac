#pragma once
// The viewer's main window: the document, its layout on the timer, the
// commands, bars and status bar, Save as PDF and the history.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "document/DocumentLayout.h"
#include "document/DocumentLines.h"
#include "document/DocumentMeasure.h"
#include "document/DocumentReader.h"
#include "pageprinter/TPagePrinter.h"
#include "shell/window/KeptPlace.h"
#include "shell/window/startup/StartupArgs.h"

class QAction;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QPoint;
class QProgressBar;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace cvp::document {
class DocumentPrefetch;
struct DocumentReadNotes;
}  // namespace cvp::document
namespace cvp::history {
class THistoryStore;
class THistoryWriter;
}  // namespace cvp::history
namespace cvp::support {
class TacAccurateTimer;
}
namespace cvp::shell {

class QtTickDispatcher;
class ReportWatch;
class ShellPrintJobFeedback;
class TPrinterListWatch;
class TBarLayout;
class TBarCombo;
class TFindBar;
class TPreviewPanel;
struct TStoredPageSetup;

class TfrmPreview : public QMainWindow {
    Q_OBJECT
public:
    // Runs the window's start-up with the command line as parsed once.
    // prefetch: where the report it names may be read already.
    explicit TfrmPreview(const StartupArgs& startup, QWidget* parent = nullptr,
                         cvp::document::DocumentPrefetch* prefetch = nullptr);
    ~TfrmPreview() override;

    // False when start-up ended the program (a registration switch, or the
    // open dialog cancelled): the caller then quits without a message loop.
    bool StartupCompleted() const { return startupCompleted_; }

    // --- state -------------------------------------------------------------
    std::string DocumentPath;
    std::shared_ptr<const cvp::document::DocumentLines> DocumentLines;
    bool ExitRequested = false;
    bool SaveToolbarOnClose = false;
    bool LoadSettings = true;
    std::string HistoryPath;
    QString SkinName = "SevenClassic";
    StartupArgs Startup;

    bool AutoFit = true;
    int AutoFontSize = 12;
    int MinFontSize = 2;
    int MaxLines = 200;
    // How reports are read and laid out (Page Setup's Report page).
    bool WrapLongLines = false;
    bool RawControlCharacters = false;
    bool KeepBlankPages = false;
    // The report on show has carriage control in its first column; each
    // history entry keeps its own.
    bool CarriageControl = false;
    cvp::document::ReadingSettings Reading() const;
    cvp::document::DocumentMeasure Measure;
    // What the last layout pass found (cut lines, the fit's cause...).
    cvp::document::LayoutReport LastLayout;
    bool Busy = false;
    // Set while Save as PDF writes: the pages must not be laid out meanwhile.
    bool SavingPdf = false;
    int PDFViewAction = 0;
    // The file name the PDF save dialog keeps between saves, and the folder
    // the last successful save went to.
    QString SaveDialogFileName;
    QString SaveDialogFolder;

    cvp::pageprinter::TPagePrinter& PagePrinter() { return *pagePrinter_; }
    TPreviewPanel* previewPanel = nullptr;

    // --- operations shared by the commands ----------------------------------
    // Asks for a layout pass at the timer's next tick.
    void RequestLayout();
    bool LayoutRequested() const;
    // The timer's tick: one layout pass when one was asked for, unless the
    // Print dialog is open.
    void acAccurateTimer1Timer();
    // The pass asked for, at once; the Print dialog asks for it this way.
    void RunRequestedPass();
    void MeasureDocument();
    void RenderDocument();
    // A change of font, size or page setup keeps the first line on view:
    // the pass that follows shows the page holding it.
    void KeepPlace();
    void SetCommandsEnabled(bool enabled);
    // The page commands, the go-to list and the status bar go by page, or
    // by side of paper in sheet view.
    void UpdateNavigation();
    void ShowPageStatus(int pageNumber);
    // The print choices (pages per sheet and their layout, page set, reverse
    // order, borders, sides) have changed: sheet view shows the sides as they
    // will now print (SheetCommands.cpp).
    void JobChoicesChanged();
    // Says in the status bar what the last pass found, or hides the panel.
    void ShowLayoutMessages(const std::vector<std::string>& messages);
    // Reads the report on show with carriage control or without, and lays
    // it out again; remembered for its history entry.
    void SetCarriageControl(bool on);
    // Raw or not decides whether a lone carriage return ends a line, so the
    // report on show is read again.
    void ReadAgainForLineEnds();
    // Raw, a lone CR ends a line as it always did.
    cvp::document::LoneCr LoneCrReading() const;
    bool StateIndicatorRed() const { return stateRed_; }
    void SetStateIndicator(bool red);
    // The commands on the bars as the user arranged them (BarCommands.cpp).
    TBarLayout& BarLayout() { return *barLayout_; }
    void CustomiseBars();
    // The bars' context menu: the bars, the menu bar and "Customise...".
    QMenu* createPopupMenu() override;
    // The percentages the zoom list accepts typed: those of its entries.
    static constexpr int kTypedZoomMin = 10;
    static constexpr int kTypedZoomMax = 500;

    void actExecute(QAction* sender);
    // Opens a report as File Open does once its dialog has chosen the file:
    // read, shown and kept in the history (a drop on the window comes here).
    void OpenFile(const QString& path);
    // Reads a document file into the lines; raises with the reason.
    void LoadDocumentFile(const std::string& path);
    // Reads standard input into the lines, as the report "stdin"; raises
    // with the reason.
    void LoadStandardInput();
    // Says in the status bar what reading the file left out, or nothing.
    void ShowReadNotice(const cvp::document::DocumentReadNotes& notes);
    // A new document, as read: shown in the automatic encoding.
    void ReplaceDocumentLines(cvp::document::DocumentLines lines);
    void ReplaceDocumentLines(std::shared_ptr<const cvp::document::DocumentLines> lines);
    // Shows the document read in another encoding ("auto", "utf-8", "cp437"...):
    // from its file when it came from one, else from the lines as read.
    // Raises EUnknownEncoding or the reading error.
    void ShowDocumentInEncoding(const std::string& encoding);
    // The document's lines as read (the history keeps these), and the
    // encoding the shown lines were read in.
    std::shared_ptr<const cvp::document::DocumentLines> RawDocumentLines;
    std::string DocumentEncoding = "auto";

    void SavePDF();
    void OpenHistory();
    void FillHistoryList();
    void AddToHistory();
    void ReopenHistoryItem();
    void DeleteHistoryItem();
    void ClearHistory();
    void SaveHistory();
    // Tells the user once that the history file cannot be written.
    void HistoryWriteFailed(const std::string& why);
    // Shows a stored "Max History Items" without asking anything.
    void ShowMaxHistItems(int value);
    // Returns once the entries being written in the background are in the
    // history file, and the list knows their record numbers.
    void WaitForHistoryWrites();

    // --- commands --------------------------------------------------------------
    QAction* actFirstPage = nullptr;
    QAction* actPrevPage = nullptr;
    QAction* actNextPage = nullptr;
    QAction* actLastPage = nullptr;
    QAction* actPageSetup = nullptr;
    QAction* actPrint = nullptr;
    QAction* actPrintSetup = nullptr;
    QAction* actZoomOut = nullptr;
    QAction* actZoomIn = nullptr;
    QAction* actAutoScale = nullptr;
    QAction* actCopyAll = nullptr;
    QAction* actExit = nullptr;
    QAction* actOpen = nullptr;
    QAction* actAbout = nullptr;
    QAction* actDelHist = nullptr;
    QAction* actClearHist = nullptr;
    QAction* actSavePDF = nullptr;
    QAction* actAskView = nullptr;
    QAction* actHelp = nullptr;
    QAction* actFontBar = nullptr;
    QAction* actNavigateBar = nullptr;
    QAction* actPrinterBar = nullptr;
    QAction* actZoomBar = nullptr;
    QAction* actMenuBar = nullptr;
    QAction* actMain = nullptr;
    QAction* actFind = nullptr;
    QAction* actFindNext = nullptr;
    QAction* actFindPrev = nullptr;
    // Pages or sheets: the preview shows the sides of paper as they will print.
    QAction* actSheetView = nullptr;
    TFindBar* findBar = nullptr;

    // --- the report read again from its file (ReloadCommands.cpp) -------------
    QAction* actReload = nullptr;
    // Checked: a change of the file on disk reads it again by itself.
    QAction* actReloadOnChange = nullptr;
    // Reads the file of the report on show again and lays it out, keeping the
    // page, the zoom and the scroll position; what cannot be read leaves the
    // pages on show and is said in the status bar. Waits for a pass, a print
    // job or a dialog to end first.
    void ReloadReport();

    // --- bar lists and status bar ------------------------------------------------
    TBarCombo* dxFont = nullptr;
    TBarCombo* dxFontSize = nullptr;
    TBarCombo* dxEncoding = nullptr;
    TBarCombo* dxZoom = nullptr;
    TBarCombo* dxGoToPage = nullptr;
    TBarCombo* dxPrinter = nullptr;
    TBarCombo* dxHistory = nullptr;
    TBarCombo* dxThemeCombo = nullptr;
    QSpinBox* dxPDFzoom = nullptr;
    QSpinBox* dxMaxHist = nullptr;
    QProgressBar* dxProgressBar1 = nullptr;
    QLabel* pageStatusPanel = nullptr;
    QToolBar* pageNoBar = nullptr;
    QToolBar* progressBarPanel = nullptr;
    QLabel* hintPanel = nullptr;
    // What the user should know about the document on show (text a NUL cut
    // off); empty and hidden otherwise.
    QLabel* noticePanel = nullptr;
    // What the last layout pass found: cut lines, a fit below the readable
    // size, carriage control; stays until the next pass.
    QLabel* layoutPanel = nullptr;
    // Offered when the report looks like a carriage-control listing.
    QToolButton* btnCarriageControl = nullptr;
    QLabel* stateIndicator = nullptr;

    // The pass phrase of the history texts (a stored setting).
    std::string HistoryPassPhrase;
    // Opens a saved PDF in the desktop's viewer; tests put their own here.
    std::function<void(const QString& path)> OpenPdfFile;

    // A layout pass at once instead of at the timer's next tick: a report
    // just opened is shown without waiting.
    void RequestLayoutNow();
    // Page Setup's margins, borders and page numbers as kept between runs
    // (PageSetupCommand.cpp).
    TStoredPageSetup PageSetupToKeep();
    void RestorePageSetup(const TStoredPageSetup& kept);

    // The file of the report on show, which printing to a file and Save as
    // PDF never write over: the file opened last, or the file a history
    // entry of this session was read from when that entry is on show.
    std::string ReportFile() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const StartupArgs& startup);
    void FormShow();
    void FormDestroy();
    void ApplyInitialSettings();
    void ApplyPreviewPanelSettings();
    bool RunOpenDialog(QString& chosen);

    // Building the window (MainActions.cpp, StatusPanels.cpp).
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    void CreateBarItems();
    void SetScreenTips();
    void FillFontList();
    void FillPrinterList();

    // List handlers.
    void dxFontChange();
    void dxFontSizeChange();
    void dxEncodingChange();
    // Shows the name in the encoding list without reading anything again.
    void ShowEncodingName(const std::string& name);
    void dxZoomChange();
    void dxGoToPageChange();
    // Enter in the lists (TypedBarValues.cpp).
    void dxZoomEntered();
    void dxGoToPageEntered();
    void dxPrinterChange();
    void dxHistoryChange();
    void dxThemeComboChange();
    // Lowering the limit below the entries there are asks first.
    void dxMaxHistChange(int value);
    void UpdateHistoryCommands();

    // Command branches (MainCommands.cpp).
    void OpenCommand();
    void CopyAllCommand();
    void AutoScaleCommand();
    void ZoomInCommand();
    void ZoomOutCommand();
    void PageSetupCommand();
    // Print, Print Setup and the printer list that follows the print
    // system (PrintCommands.cpp).
    void PrintCommand();
    void PrintSetupCommand();
    // A layout pass now, for the printer now current, keeping the page on
    // show where it still exists; false when the pass failed.
    bool LayOutNow();
    void PrinterListChanged();
    // The find bar and its commands (FindCommands.cpp).
    void CreateFindBar();
    void FindCommand(QAction* sender);
    // Sheet view on or off, and the sheets' options resolved anew
    // (SheetCommands.cpp).
    void SheetViewToggled(bool on);
    void ResolveSheetOptions();
    // The printer's kept job choices into the printer, when it is another
    // printer than last time (or always, again).
    void TakeStoredJobChoices(bool again);
    std::string choicesQueue_;
    // The go-to list's entries: the pages, or the sides in sheet view.
    void FillGoToList();
    // First, previous, next or last side in sheet view.
    void TurnSheet(QAction* sender);

    void ShowZoomText(int percent);
    // Ctrl and the wheel, or a pinch, at a point of the preview (WheelZoom.cpp).
    void ZoomFromWheel(int steps, const QPoint& at);
    void ZoomAt(int percent, const QPoint& at);
    bool FormKeyPress(QKeyEvent* event);
    bool IsCommandShortcut(const QKeyEvent& event) const;

    cvp::document::DocumentPrefetch* prefetch_ = nullptr;
    std::unique_ptr<cvp::pageprinter::TPagePrinter> pagePrinter_;
    std::unique_ptr<ShellPrintJobFeedback> jobFeedback_;
    std::unique_ptr<cvp::history::THistoryStore> history_;
    // Writes new entries in the background; an entry shows in the list at
    // once, its item data "pending:<id>" until its record number is known.
    std::unique_ptr<cvp::history::THistoryWriter> historyWriter_;
    std::map<uint64_t, std::shared_ptr<const cvp::document::DocumentLines>> pendingHistory_;
    // Writes over, reported from the writer's thread, not yet in the list.
    std::mutex finishedWritesMutex_;
    struct FinishedHistoryWrite {
        uint64_t id;
        std::optional<std::string> recNo;  // none: cancelled or failed
        std::string error;                 // why it failed
    };
    std::vector<FinishedHistoryWrite> finishedWrites_;
    // The record numbers the writes of this session gave their entries.
    std::map<uint64_t, std::string> writtenRecNo_;
    // Queued by name from the writer's thread: what it hands over goes
    // through finishedWrites_ and its lock alone.
    Q_INVOKABLE void TakeFinishedHistoryWrites();
    // The list as the history file holds it, without waiting for writes.
    void ListHistoryFile();
    void StopHistoryWriter();
    std::unique_ptr<QtTickDispatcher> tickDispatcher_;
    std::unique_ptr<cvp::support::TacAccurateTimer> acAccurateTimer1;
    bool passRunning_ = false;
    // Exit asked for during a pass: the pass stops, then the window closes.
    bool exitAfterPass_ = false;
    // The user zoomed during the pass: its end keeps that zoom.
    bool zoomedDuringPass_ = false;
    // With CVPREVIEW_TIMING set, the times of the first page painted and the
    // last page laid out go to standard error ("exit": close after the pass).
    bool timing_ = false;
    // With CVPREVIEW_TIMING set: the moment, in seconds of the monotonic clock.
    void TellTiming(const char* moment) const;
    bool timingExit_ = false;
    bool firstPaintTold_ = false;
    bool lastPassFailed_ = false;
    // The zoom the first layout pass shows instead of the whole page: the
    // one the window was closed at.
    QString firstPassZoom_;
    TPrinterListWatch* printerWatch_ = nullptr;
    std::unique_ptr<TBarLayout> barLayout_;
    bool stateRed_ = false;
    bool startupCompleted_ = false;
    bool formCreated_ = false;
    // Written when the window closed, where a failure can still be said.
    bool settingsSaved_ = false;
    bool layoutReady_ = false;
    // Whether the shown document can be read again from DocumentPath.
    bool documentFromFile_ = false;
    // The encoding chosen for each history entry in this run (the history
    // file keeps the bytes only).
    std::map<std::string, std::string> encodingByRecNo_;
    // The history entries of this run read with carriage control.
    std::map<std::string, bool> carriageControlByRecNo_;
    // The key of the history entry on show, empty for none.
    std::string CurrentHistoryKey() const;
    KeptPlace place_;
    // "Max History Items" as last accepted, put back when the user refuses.
    int maxHistItems_ = 0;
    // A failed history write was said, and no write has succeeded since.
    bool historyWriteSaid_ = false;
    std::function<void(const std::string&)> previousSink_;
    // A size or encoding chosen while a pass ran: applied when it ends.
    bool sizeChosenDuringPass_ = false;
    bool encodingChosenDuringPass_ = false;
    // The caption from the version information; a report read from
    // standard input puts its name "stdin" before it.
    QString caption_;
    bool documentFromStandardInput_ = false;
    // Exit asked for, and agreed to, while a print job was being sent: the
    // job is stopped, then the window closes.
    bool exitAfterPrint_ = false;
    // The Print dialog prints the pages it shows: no tick lays them out anew
    // while it is open.
    bool printDialogOpen_ = false;
    // Asks whether to stop the print job and close; true for yes.
    bool AskStopPrinting();
    // The file each history entry of this session was read from, by the
    // entry's write id; and the file of the entry on show (empty: the
    // report on show is the file opened last, or its file is unknown).
    std::map<uint64_t, std::string> historyFiles_;
    std::string pickedFile_;

    // Reloading (ReloadCommands.cpp). Only a report read from its file can be
    // read again; one from the history or standard input cannot.
    bool CanReload() const;
    void UpdateReloadCommand();
    // Points the watch at the file on show while reloading on change is on.
    void FollowReportFile();
    void ReloadOnChangeToggled(bool on);
    // The place before a reload, put back after its pass (LayoutPass.cpp).
    struct ReloadPlace {
        int page = 0;  // the page, or the side of paper in sheet view
        bool toEnd = false;
        // A report that grew keeps the line that was first on view.
        bool byLine = false;
        int scrollX = 0, scrollY = 0;
    };
    std::optional<ReloadPlace> reloadPlace_;
    void RestoreReloadPlace();
    bool reloadWaiting_ = false;
    ReportWatch* reportWatch_ = nullptr;
};

}  // namespace cvp::shell
