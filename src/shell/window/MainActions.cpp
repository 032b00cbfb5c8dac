// The window's commands, menus and bars, and the screen tips of their items.

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "fonts/FontService.h"
#include "printing/TSMPrinter.h"
#include "shell/bars/TBarCombo.h"
#include "shell/bars/TMirrorAction.h"
#include "shell/look/DesktopIcons.h"
#include "shell/window/TPrinterListWatch.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {

namespace {

// The header and description are HTML-escaped before line breaks become <br>, so the breaks
// survive while any markup in the texts shows literally; for example "A & B\nC" gives "A &amp;
// B<br>C". The icon comes from the program's Qt resources.
QString ScreenTip(const QString& header, const QString& description) {
    // Rich text: the program's small icon beside a bold header, then the description.
    return QStringLiteral(
               "<table cellspacing=\"0\" cellpadding=\"2\"><tr>"
               "<td><img src=\":/icons/cvpreview-16.png\" width=\"16\" height=\"16\"></td>"
               "<td><b>%1</b></td></tr></table><p>%2</p>")
        .arg(header.toHtmlEscaped(), description.toHtmlEscaped().replace("\n", "<br>"));
}

// A list or spin edit on a bar shows its caption before it.
QWidget* Captioned(const QString& caption, QWidget* field, QWidget* parent) {
    // Adding the field to the row's layout makes the box its parent, so a list created on the
    // window ends up inside the box; margins of 4 on the left and right keep the caption clear of
    // its neighbours on the bar.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    row->addWidget(new QLabel(caption, box));
    row->addWidget(field);
    return box;
}

// The action takes ownership of the box and shows it in place of a plain menu entry, which lets a
// menu hold a live list or spin box.
QWidgetAction* FieldAction(QWidget* field, QObject* parent) {
    auto* action = new QWidgetAction(parent);
    action->setDefaultWidget(field);
    return action;
}

}  // namespace

// Builds the commands, bar lists and spin boxes that the menus, bars and screen tips refer to, so
// it has to run before CreateMenus, CreateToolBars and SetScreenTips.
void TfrmPreview::CreateActions() {
    QStyle* st = style();
    // Each action is added to the window itself, so its shortcut works even when no visible menu
    // or bar shows it. Every one reports to actExecute, which receives the action and can tell it
    // apart by the object name set here.
    auto make = [this](const char* name, const QString& caption, const QKeySequence& key,
                       const QString& hint) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        if (!key.isEmpty())
            action->setShortcut(key);
        // With no hint, the tool tip is the caption without its mnemonic ampersand. The copy is
        // taken because remove changes the string in place. "Font Bar" gets the tip "Font Bar" and
        // an empty status tip.
        action->setToolTip(hint.isEmpty() ? QString(caption).remove('&') : hint);
        action->setStatusTip(hint);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { actExecute(action); });
        return action;
    };
    actFirstPage =
        make("actFirstPage", "F&irst Page", QKeySequence("Ctrl+Home"), "Go to First Page");
    actPrevPage =
        make("actPrevPage", "P&revious Page", QKeySequence(Qt::Key_PageUp), "Go to Previous Page");
    actNextPage =
        make("actNextPage", "&Next Page", QKeySequence(Qt::Key_PageDown), "Go to Next Page");
    actLastPage = make("actLastPage", "&Last Page", QKeySequence("Ctrl+End"), "Go to Last Page");
    actPageSetup = make("actPageSetup", "Page &Setup ", QKeySequence("Ctrl+Alt+S"),
                        "Change the Page Orientation, Margins etc.");
    actPrint = make("actPrint", "&Print", QKeySequence("Ctrl+P"), "Print the Document");
    actPrintSetup = make("actPrintSetup", "P&rint Setup", QKeySequence(Qt::Key_F12),
                         "Change the Printer Settings");
    actZoomOut = make("actZoomOut", "Zoom Out", QKeySequence("Ctrl+Alt+O"), "Zoom Out");
    actZoomIn = make("actZoomIn", "Zoom In", QKeySequence("Ctrl+Alt+I"), "Zoom In");
    actAutoScale = make("actAutoScale", "&Auto Scale", QKeySequence("Ctrl+Alt+A"),
                        "Auto Scale the Font to Fit Page");
    actCopyAll = make("actCopyAll", "Copy All To Clipboard", QKeySequence("Ctrl+C"),
                      "Copy Entire File to Clipboard");
    actFind = make("actFind", "&Find...", QKeySequence("Ctrl+F"), "Find Text in the Report");
    actFindNext =
        make("actFindNext", "Find &Next", QKeySequence(Qt::Key_F3), "Find the Next Match");
    actFindPrev =
        make("actFindPrev", "Find &Previous", QKeySequence("Shift+F3"), "Find the Previous Match");
    actExit = make("actExit", "Exit", QKeySequence(), "Exit Application");
    actSheetView = make("actSheetView", "&Sheets", QKeySequence(),
                        "Show the pages as they will print on the sheets");
    actOpen = make("actOpen", "&Open", QKeySequence("Ctrl+O"), "Open File");
    actReload = make("actReload", "&Reload", QKeySequence(Qt::Key_F5),
                     "Read the Report Again from its File");
    actReloadOnChange = make("actReloadOnChange", "Reload When the File &Changes", QKeySequence(),
                             "Read the Report Again Whenever its File Changes");
    actAbout =
        make("actAbout", "About Preview", QKeySequence(), "Show the Corvane Preview About Screen");
    actDelHist = make("actDelHist", "Delete", QKeySequence(), "Delete Selected History Item");
    actClearHist = make("actClearHist", "Clear History", QKeySequence(), "Clear History");
    actSavePDF = make("actSavePDF", "Save as PDF", QKeySequence("Ctrl+S"), QString());
    actAskView = make("actAskView", "Ask to View PDF's", QKeySequence(), "Ask to View PDF's");
    actHelp =
        make("actHelp", "Preview Help", QKeySequence(Qt::Key_F1), "Display Preview Help File");
    actFontBar = make("actFontBar", "Font Bar", QKeySequence(), QString());
    actNavigateBar = make("actNavigateBar", "Navigate Bar", QKeySequence(), QString());
    actPrinterBar = make("actPrinterBar", "Printer Bar", QKeySequence(), QString());
    actZoomBar = make("actZoomBar", "Zoom Bar", QKeySequence(), QString());
    actMenuBar = make("actMenuBar", "Menu Bar", QKeySequence(), QString());
    actMain = make("actMain", "Main Toolbar", QKeySequence(), QString());
    // These show a check mark and report toggled as well as triggered.
    for (QAction* check : {actAutoScale, actAskView, actFontBar, actNavigateBar, actPrinterBar,
                           actZoomBar, actMenuBar, actMain, actSheetView, actReloadOnChange})
        check->setCheckable(true);
    // Set from the stored settings too, not only by the user.
    connect(actSheetView, &QAction::toggled, this, &TfrmPreview::SheetViewToggled);
    connect(actReloadOnChange, &QAction::toggled, this, &TfrmPreview::ReloadOnChangeToggled);
    // Nothing to read again until a report is read from its file.
    actReload->setEnabled(false);

    // The desktop icon theme is set up before any lookup below; each command asks the theme for
    // the listed names and passes the style's standard icon as the fallback.
    UseDesktopIconTheme();
    auto icon = [st](QAction* action, const QStringList& names, QStyle::StandardPixmap fallback) {
        action->setIcon(ThemeIcon(names, st->standardIcon(fallback)));
    };
    icon(actFirstPage, {"go-first"}, QStyle::SP_MediaSkipBackward);
    icon(actPrevPage, {"go-previous"}, QStyle::SP_MediaSeekBackward);
    icon(actNextPage, {"go-next"}, QStyle::SP_MediaSeekForward);
    icon(actLastPage, {"go-last"}, QStyle::SP_MediaSkipForward);
    icon(actOpen, {"document-open"}, QStyle::SP_DialogOpenButton);
    icon(actReload, {"view-refresh"}, QStyle::SP_BrowserReload);
    icon(actSavePDF, {"document-save-as"}, QStyle::SP_DialogSaveButton);
    icon(actExit, {"application-exit"}, QStyle::SP_DialogCloseButton);
    icon(actHelp, {"help-contents"}, QStyle::SP_DialogHelpButton);
    icon(actAbout, {"help-about"}, QStyle::SP_MessageBoxInformation);
    icon(actPrint, {"document-print"}, QStyle::SP_FileIcon);
    icon(actPrintSetup, {"printer", "document-print"}, QStyle::SP_FileIcon);
    icon(actPageSetup, {"document-page-setup", "document-properties"},
         QStyle::SP_FileDialogDetailedView);
    icon(actAutoScale, {"zoom-fit-best", "view-refresh"}, QStyle::SP_BrowserReload);
    icon(actDelHist, {"edit-delete"}, QStyle::SP_TrashIcon);
    icon(actClearHist, {"edit-clear-history", "edit-clear"}, QStyle::SP_TrashIcon);
    icon(actCopyAll, {"edit-copy"}, QStyle::SP_FileIcon);
    icon(actFind, {"edit-find"}, QStyle::SP_FileDialogContentsView);
    icon(actFindNext, {"go-down-search", "go-down"}, QStyle::SP_ArrowDown);
    icon(actFindPrev, {"go-up-search", "go-up"}, QStyle::SP_ArrowUp);
    icon(actZoomIn, {"zoom-in"}, QStyle::SP_ArrowUp);
    icon(actZoomOut, {"zoom-out"}, QStyle::SP_ArrowDown);

    // Each bar list is a TBarCombo owned by the window, with its hint as both status and tool tip
    // until SetScreenTips replaces some tool tips. The width is a minimum in pixels.
    auto list = [this](const char* name, const QString& hint, int width) {
        auto* combo = new TBarCombo(this);
        combo->setObjectName(name);
        combo->setStatusTip(hint);
        combo->setToolTip(hint);
        combo->setMinimumWidth(width);
        return combo;
    };
    dxFont = list("dxFont", "Font", 160);
    dxFontSize = list("dxFontSize", "Size", 60);
    dxZoom = list("dxZoom", "Zoom", 100);
    dxGoToPage = list("dxGoToPage", "Go to Page", 50);
    dxPrinter = list("dxPrinter", "Printer", 171);
    dxHistory = list("dxHistory", "History", 250);
    // A long file name must not push the other bars' commands off the window.
    dxHistory->ElideInTheMiddle();
    // An empty printer list shows this text instead of a blank field.
    dxPrinter->lineEdit()->setPlaceholderText("(no printer)");
    dxThemeCombo = list("dxThemeCombo", "Colour Scheme", 200);
    dxEncoding = list("dxEncoding", "Encoding", 110);
    // Any name iconv knows may be typed in besides the common ones listed.
    dxEncoding->lineEdit()->setReadOnly(false);
    dxEncoding->Fill({"auto", "utf-8", "windows-1252", "cp437", "cp850", "cp1250", "iso-8859-2",
                      "cp1251", "koi8-r"});
    // The text is set before the Change connection is made, so starting at "auto" does not run
    // dxEncodingChange while the window is being built.
    dxEncoding->SetText("auto");
    connect(dxEncoding, &TBarCombo::Change, this, &TfrmPreview::dxEncodingChange);
    // Both the list's Change and Enter in its field apply the encoding, so a name typed by hand
    // that is not in the list can be applied with Enter.
    connect(dxEncoding->lineEdit(), &QLineEdit::returnPressed, this,
            &TfrmPreview::dxEncodingChange);
    connect(dxFont, &TBarCombo::Change, this, &TfrmPreview::dxFontChange);
    connect(dxFontSize, &TBarCombo::Change, this, &TfrmPreview::dxFontSizeChange);
    // Once the zoom changes while a pass runs, the flag stays set, and RunRequestedPass and
    // RenderDocument then keep the user's zoom instead of applying their own; outside a pass the
    // flag is left as it was.
    connect(dxZoom, &TBarCombo::Change, this, [this] {
        zoomedDuringPass_ = zoomedDuringPass_ || passRunning_;
        dxZoomChange();
    });
    connect(dxGoToPage, &TBarCombo::Change, this, &TfrmPreview::dxGoToPageChange);
    // Zoom and page may be typed; Entered applies what was typed.
    dxZoom->AllowTyping();
    dxGoToPage->AllowTyping();
    connect(dxZoom, &TBarCombo::Entered, this, &TfrmPreview::dxZoomEntered);
    connect(dxGoToPage, &TBarCombo::Entered, this, &TfrmPreview::dxGoToPageEntered);
    connect(dxPrinter, &TBarCombo::Change, this, &TfrmPreview::dxPrinterChange);
    connect(dxHistory, &TBarCombo::Change, this, &TfrmPreview::dxHistoryChange);
    connect(dxThemeCombo, &TBarCombo::Change, this, &TfrmPreview::dxThemeComboChange);

    // The range is 10 to 200 in steps of 10, starting at 100 per cent, as the status tip states.
    dxPDFzoom = new QSpinBox(this);
    dxPDFzoom->setObjectName("dxPDFzoom");
    dxPDFzoom->setRange(10, 200);
    dxPDFzoom->setSingleStep(10);
    dxPDFzoom->setValue(100);
    dxPDFzoom->setSuffix("%");
    dxPDFzoom->setStatusTip("PDF Zoom percentage, minimum of 10%, Maximum of 200%");
    dxPDFzoom->setToolTip(dxPDFzoom->statusTip());
    dxMaxHist = new QSpinBox(this);
    dxMaxHist->setObjectName("dxMaxHist");
    // 0 means no limit, the same value StoredMaxHistoryItems gives for a missing or negative
    // entry.
    dxMaxHist->setRange(0, 100000);
    dxMaxHist->setValue(0);
    dxMaxHist->setStatusTip("Max History Items");
    dxMaxHist->setToolTip("Max History Items (0: no limit)");
    // Typing 25 must not ask about keeping 2 entries on its way.
    dxMaxHist->setKeyboardTracking(false);
    // With keyboard tracking off, valueChanged fires when typing is committed or an arrow is used,
    // not on each digit.
    connect(dxMaxHist, &QSpinBox::valueChanged, this, &TfrmPreview::dxMaxHistChange);
}

// Five bar lists appear in the menus as mirrors of their bar originals. The colour scheme list and
// the history-size spin box are placed in the Options menu itself, which is their only place in
// the window.
void TfrmPreview::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("Menu");
    // The lists sit on their bars; a menu shows a copy that follows them.
    auto copy = [](const QString& caption, QWidget* original, QMenu* menu) {
        menu->addAction(new TMirrorAction(caption, original, menu));
    };
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("mnuFile");
    file->addAction(actOpen);
    file->addSeparator();
    copy("Printer", dxPrinter, file);
    file->addAction(actPageSetup);
    file->addAction(actPrintSetup);
    file->addAction(actPrint);
    file->addSeparator();
    file->addAction(actSavePDF);
    file->addSeparator();
    file->addAction(actExit);
    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("mnuEdit");
    edit->addAction(actCopyAll);
    edit->addSeparator();
    copy("Font", dxFont, edit);
    copy("Size", dxFontSize, edit);
    edit->addAction(actAutoScale);
    edit->addSeparator();
    copy("History", dxHistory, edit);
    edit->addSeparator();
    edit->addAction(actFind);
    edit->addAction(actFindNext);
    edit->addAction(actFindPrev);
    QMenu* view = bar->addMenu("&View");
    view->setObjectName("mnuView");
    view->addAction(actZoomIn);
    view->addAction(actZoomOut);
    copy("Zoom", dxZoom, view);
    view->addSeparator();
    view->addAction(actSheetView);
    view->addSeparator();
    view->addAction(actReload);
    view->addAction(actReloadOnChange);
    QMenu* options = bar->addMenu("&Options");
    options->setObjectName("mnuOptions");
    // Captioned builds the box on the window; FieldAction then hands it to the action, so the menu
    // shows the real list rather than a copy.
    options->addAction(FieldAction(Captioned("Colour Scheme", dxThemeCombo, this), options));
    options->addSeparator();
    options->addAction(FieldAction(Captioned("Max History Items", dxMaxHist, this), options));
    options->addAction(actClearHist);
    options->addSeparator();
    options->addAction(actAskView);
    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("mnuHelp");
    help->addAction(actHelp);
    help->addAction(actAbout);
}

// Every bar gets an object name, which QMainWindow's saved state needs in order to put bars back
// where they were. The bars before each break share a row: Font and Zoom, then Printer, then
// History and General.
void TfrmPreview::CreateToolBars() {
    auto bar = [this](const char* name, const QString& caption) {
        QToolBar* toolBar = addToolBar(caption);
        toolBar->setObjectName(name);
        return toolBar;
    };
    // Only these commands show their caption beside the icon; the others follow the bar's own
    // button style.
    auto withCaption = [](QToolBar* toolBar, QAction* action) {
        toolBar->addAction(action);
        // The cast yields null when the action is not shown as a tool button, and then nothing is
        // changed.
        if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    };
    // The encoding list sits on the Font bar, its only place in the window.
    QToolBar* font = bar("Font", "Font");
    font->addWidget(Captioned("Font", dxFont, font));
    font->addSeparator();
    font->addWidget(Captioned("Size", dxFontSize, font));
    withCaption(font, actAutoScale);
    font->addSeparator();
    font->addWidget(Captioned("Encoding", dxEncoding, font));
    QToolBar* zoom = bar("Zoom", "Zoom");
    zoom->addAction(actZoomOut);
    zoom->addSeparator();
    zoom->addWidget(Captioned("Zoom", dxZoom, zoom));
    withCaption(zoom, actSheetView);
    zoom->addSeparator();
    zoom->addAction(actZoomIn);
    // Three rows, so that every command shows on a screen 1024 pixels wide.
    addToolBarBreak();
    QToolBar* printer = bar("Printer", "Printer");
    printer->addWidget(Captioned("Printer", dxPrinter, printer));
    withCaption(printer, actPageSetup);
    withCaption(printer, actPrint);
    printer->addSeparator();
    printer->addWidget(Captioned("PDF Zoom", dxPDFzoom, printer));
    withCaption(printer, actSavePDF);
    addToolBarBreak();
    QToolBar* history = bar("History", "History");
    history->addWidget(Captioned("History", dxHistory, history));
    // Without a bar item the entry of a history list could not be deleted.
    withCaption(history, actDelHist);
    QToolBar* general = bar("General", "General");
    general->addAction(actAbout);
    general->addAction(actHelp);
    general->addSeparator();
    withCaption(general, actExit);
}

// Replaces the plain tool tips from CreateActions with rich-text tips for these items only, so it
// must run after CreateActions. The rest keep their plain tips. A "\n\n" in a description becomes
// two <br> breaks.
void TfrmPreview::SetScreenTips() {
    auto tip = [](QAction* action, const QString& header, const QString& description) {
        action->setToolTip(ScreenTip(header, description));
    };
    tip(actOpen, "Open", "Open File");
    tip(actPageSetup, "Print Setup", "Change the Printers Settings");
    tip(actPrint, "Print", "Print the Document");
    tip(actSavePDF, "Save as PDF", "Allows you to save the current document as a PDF file");
    tip(actExit, "Exit", "Exit Application");
    tip(actCopyAll, "Copy All", "Copy Entire File to Clipboard");
    tip(actAutoScale, "Auto Scale", "Auto Scale Font to Fit Page");
    tip(actPrevPage, "Previous Page", "Goto the previous page");
    tip(actNextPage, "Next Page", "Goto the next page");
    tip(actLastPage, "Last Page", "Goto the last page");
    tip(actZoomIn, "Zoom In", "Increase the visible size of the document");
    tip(actZoomOut, "Zoom Out", "Reduce the visible size of the document");
    tip(actAbout, "About", "Show the Corvane Preview About Screen");
    tip(actClearHist, "Clear History", "Delete all history items");
    dxPrinter->setToolTip(ScreenTip("Printer",
                                    "This is the list of available printers. Select the one you "
                                    "would like to print the document on"));
    dxFont->setToolTip(ScreenTip("Font", "Select the font you wish to use to view the document"));
    dxEncoding->setToolTip(
        ScreenTip("Encoding",
                  "The character set the document is written in; \"auto\" reads UTF-8 when "
                  "the whole document is valid UTF-8, else Windows-1252. Type any other name "
                  "and press Enter"));
    dxFontSize->setToolTip(ScreenTip("Font Size",
                                     "Select the size of font to use to display the document. "
                                     "\n\nN.B. This will be disabled if auto size is selected."));
    dxGoToPage->setToolTip(ScreenTip("Page", "This is the current page of the document"));
    dxZoom->setToolTip(ScreenTip("Zoom", "Select from the list the required zoom level"));
    dxHistory->setToolTip(ScreenTip(
        "History",
        "This is the list of previously viewed documents. \n\nViewing historic documents "
        "loads them from a locally stored encrypted file, not from their original source."));
}

// Only fixed-pitch families are listed, each once: a name already present in any letter case is
// skipped, so the first spelling found stays. An exception part-way through keeps the names
// collected before it.
void TfrmPreview::FillFontList() {
    QStringList names;
    try {
        for (const auto& family : cvp::fonts::ListFontFamilies()) {
            const QString name = QString::fromStdString(family.name);
            if (family.fixedPitch && !names.contains(name, Qt::CaseInsensitive))
                names.append(name);
        }
    } catch (const std::exception&) {
        // a font list that cannot be read leaves the families found so far
    }
    // The page printer's own face ("Courier New", which the font service
    // resolves to a metric twin) can be chosen again once changed.
    const QString face = QString::fromStdString(PagePrinter().Font().name);
    // The face is put first when missing; with two fixed-pitch families found and the face Courier
    // New, the list reads Courier New and then those two.
    if (!face.isEmpty() && !names.contains(face, Qt::CaseInsensitive))
        names.prepend(face);
    dxFont->Fill(names);
}

// Lists the print system's printers by name and marks the one the printer object has selected. On
// an exception the list stays partial or empty, and if the exception came before the selection was
// read, no printer is marked.
void TfrmPreview::FillPrinterList() {
    QStringList names;
    int selected = -1;
    try {
        auto& printer = cvp::printing::GlobalPrinter();
        for (const auto& entry : printer.PrinterList())
            names.append(QString::fromStdString(entry.first));
        selected = printer.SelectedIndex();
    } catch (const std::exception&) {
        // without a print system the preview works on the fallback page
    }
    // Showing the current printer must not select it again: that would
    // reload its defaults over the settings it has.
    const bool wasBusy = Busy;
    // Busy is restored to its earlier value rather than cleared, so a fill made during a pass or
    // another busy phase leaves it set.
    Busy = true;
    dxPrinter->Fill(names);
    // An index outside the names is not applied; a selection of 3 with only two printers listed
    // chooses no entry here.
    if (selected >= 0 && selected < names.size())
        dxPrinter->SetItemIndex(selected);
    Busy = wasBusy;
    // The watch is optional; when present it gets the same names the list now shows.
    if (printerWatch_)
        printerWatch_->SetKnown(names);
}

}  // namespace cvp::shell
