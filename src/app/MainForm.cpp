#include "MainForm.h"

#include "HelpViewer.h"
#include "ProgramPicture.h"
#include "WindowOperations.h"
#include "base/Failure.h"
#include "base/NativeFileName.h"
#include "base/ProfileFile.h"
#include "base/ProgramFolders.h"
#include "editor/WPToolBar.h"
#include "layouts/LayoutLibrary.h"
#include "page/FDXPagePanel.h"
#include "widgets/MRUFileList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

const QString SectionZooming = QStringLiteral("Zooming");
const QString SectionPrinter = QStringLiteral("Printer");
const QString SectionDefaultFont = QStringLiteral("Default Font");
const QString SectionHints = QStringLiteral("Hints");
const QString SectionOnline = QStringLiteral("Online");

const QChar CR(QLatin1Char('\r'));

// Design size and place of the main window, before the saved placement applies.
constexpr QRect DesignGeometry(177, 95, 620, 450);

QToolButton* PictureButton(QWidget* parent, const QString& iconName, TToolPicture picture,
                           const QString& hint) {
    auto* button = new QToolButton(parent);
    // The desktop's icon where its theme has one; the program's own picture otherwise.
    button->setIcon(iconName.isEmpty() ? ToolIcon(picture)
                                       : QIcon::fromTheme(iconName, ToolIcon(picture)));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* TextButton(QWidget* parent, const QString& caption, const QColor& colour,
                        const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

} // namespace

TMainForm::TMainForm(const TProgramContext& context, QWidget* parent)
    : QMainWindow(parent), Context(context),
      ScreenPpi(context.ScreenPixelsPerInch > 0 ? context.ScreenPixelsPerInch
                                                : WindowOperations::PrimaryScreenPixelsPerInch()),
      Screen(context.Screen.isEmpty() ? WindowOperations::PrimaryScreenGeometry() : context.Screen),
      Screens(context.Screen.isEmpty() ? WindowOperations::AvailableScreenGeometries()
                                       : QList<QRect>{context.Screen}),
      Settings(std::make_unique<TProfileFile>(SettingsFileName())) {
    Q_ASSERT(Context.UI);
    setObjectName(QStringLiteral("TMainForm"));
    // FormCreate, step 1.
    FirstActivation = true;
    Modified = false;
    InChange = false;
    setWindowIcon(ProgramIcon());
    CurrentFileName.clear();
    EditorLoaded = false;
    setGeometry(DesignGeometry);

    CreateEditorArea();
    CreateMenus();
    CreateToolStrip();

    // Step 2.
    FolioPanel->hide();
    FolioPanel->move(5, 5);
    CurrentCell = 0;

    // Step 3.
    RunGuarded([this] { LoadPreferences(); });
    SetModified(false);
    FolioPanel->SetMagnification(ZoomMain);

    // Step 4.
    MRUList = new TMRUFileList(this);
    MRUList->SetFileMenu(FileMenu);
    MRUList->RemoveOnClick = true;
    MRUList->SetMaximum(5);
    MRUList->OnMRUItemClick = [this](QAction* sender, const QString& name) {
        RunGuarded([&] { MRUItemClick(sender, name); });
    };
    MRUList->AutoSaveName = SettingsFileName();
    MRUList->AutoSaveKey = QStringLiteral("MRU");
    MRUList->AutoSave = true;
    MRUList->LoadFromSettings();

    // Step 5 (the 1200 ms tool-tip delay is the application style's, see main).
    ApplyHints();

    // Step 6: the application-wide key hook; it also switches tool tips off.
    qApp->installEventFilter(this);

    // Step 8.
    mnuOnline->menuAction()->setVisible(true);
    UpdateControls();
    UpdateCaption();
}

TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
    // The editor hands the label it edits back while the page still has it.
    WPRichText1->Release();
}

QString TMainForm::HelpFolder() const {
    return ProgramFolders::DataFolder(ProgramFolder()) + QStringLiteral("help");
}

QString TMainForm::SettingsFileName() const {
    return WindowOperations::SettingsFileName(Context.ProgramFolder);
}

void TMainForm::CreateEditorArea() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* strip = new QWidget(central);
    strip->setObjectName(QStringLiteral("Panel3"));
    // The design height, or more where the desktop's font makes the buttons taller.
    strip->setMinimumHeight(27);
    strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(strip);

    ScrollBox2 = new QScrollArea(central);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    ScrollBox2->setAccessibleName(QStringLiteral("Page"));
    ScrollBox2->setFrameShape(QFrame::NoFrame);
    ScrollBox2->setBackgroundRole(QPalette::Button);
    ScrollBox2->setWidgetResizable(false);
    ScrollContents = new QWidget;
    ScrollContents->setBackgroundRole(QPalette::Button);
    ScrollContents->setAutoFillBackground(true);
    FolioPanel = new TFDXPagePanel(ScrollContents, ScreenPpi);
    FolioPanel->setObjectName(QStringLiteral("FolioPanel"));
    FolioPanel->installEventFilter(this); // follow its size
    // One font cache for the program run: the page's cells, its renderer and the editor.
    WPRichText1 = new TWPRichText(ScrollContents, FolioPanel->Fonts());
    WPRichText1->setObjectName(QStringLiteral("WPRichText1"));
    WPRichText1->SetScreenPixelsPerInch(ScreenPpi);
    WPRichText1->hide();
    FolioPanel->ClickedInCellEvent = [this](QWidget* canvas, TCellRect total, TCellRect free,
                                            int number, TWPRtfStorage& storage) {
        FolioPanelClickedInCellEvent(canvas, total, free, number, storage);
    };
    connect(WPRichText1, &TWPRichText::OnChange, this, &TMainForm::WPRichText1Change);
    connect(WPRichText1, &TWPRichText::OnClick, this, &TMainForm::WPRichText1Click);
    connect(WPRichText1, &TWPRichText::OnEnter, this, &TMainForm::WPRichText1Enter);
    connect(WPRichText1, &TWPRichText::OnKeyPress, this, &TMainForm::WPRichText1KeyPress);
    connect(WPRichText1, &TWPRichText::OnNotice, this, &TMainForm::WPRichText1Notice);
    ScrollContents->resize(10, 10);
    ScrollBox2->setWidget(ScrollContents);

    // Without it a first start shows nothing but grey.
    PageHint =
        new QLabel(QStringLiteral("Choose File > New to start a page, or File > Open to open one."),
                   ScrollBox2->viewport());
    PageHint->setObjectName(QStringLiteral("PageHint"));
    PageHint->setAlignment(Qt::AlignCenter);
    PageHint->setWordWrap(true);
    PageHint->setForegroundRole(QPalette::PlaceholderText);
    ScrollBox2->viewport()->installEventFilter(this); // keeps the hint in the middle

    WPToolBar1 = new TWPToolBar(WPRichText1, central);
    WPToolBar1->setObjectName(QStringLiteral("WPToolBar1"));
    WPToolBar1->setEnabled(false);
    column->addWidget(WPToolBar1);
    column->addWidget(ScrollBox2, 1);
    setCentralWidget(central);
    // Hidden while it has nothing to say, so that the page keeps its room.
    connect(statusBar(), &QStatusBar::messageChanged, this,
            [this](const QString& message) { statusBar()->setVisible(!message.isEmpty()); });
    statusBar()->hide();
}

void TMainForm::CreateToolStrip() {
    QWidget* strip = centralWidget()->findChild<QWidget*>(QStringLiteral("Panel3"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(1);
    auto group = [row] { row->addSpacing(8); };

    ZoomPlusButton = PictureButton(strip, QStringLiteral("zoom-in"), TToolPicture::ZoomIn,
                                   QStringLiteral("Zoom In"));
    ZoomMinusButton = PictureButton(strip, QStringLiteral("zoom-out"), TToolPicture::ZoomOut,
                                    QStringLiteral("Zoom Out"));
    row->addWidget(ZoomPlusButton);
    row->addWidget(ZoomMinusButton);
    group();
    Printbutton = PictureButton(strip, QStringLiteral("document-print"), TToolPicture::Print,
                                QStringLiteral("Print the page"));
    row->addWidget(Printbutton);
    group();
    ReplicateOnebutton = PictureButton(strip, QString(), TToolPicture::CloneNext,
                                       QStringLiteral("Clone current label to next label"));
    ReplicateAllbutton = PictureButton(strip, QString(), TToolPicture::CloneAll,
                                       QStringLiteral("Clone current label to all labels"));
    row->addWidget(ReplicateOnebutton);
    row->addWidget(ReplicateAllbutton);
    group();
    GetSymbolbutton = PictureButton(strip, QString(), TToolPicture::Symbol,
                                    QStringLiteral("Insert a Symbol into the selected label"));
    row->addWidget(GetSymbolbutton);
    row->addStretch(1);

    auto* right = new QWidget(strip);
    right->setObjectName(QStringLiteral("Panel1"));
    // The design width, or as much as the buttons need to show their captions whole.
    right->setMinimumWidth(140);
    auto* buttons = new QHBoxLayout(right);
    buttons->setContentsMargins(0, 0, 0, 0);
    Savebutton = TextButton(right, QStringLiteral("&Save"), QColor(0, 128, 0),
                            QStringLiteral("Save changes to the page"));
    CancelButton = TextButton(right, QStringLiteral("&Cancel"), QColor(192, 0, 0),
                              QStringLiteral("Cancel all changes"));
    buttons->addWidget(Savebutton);
    buttons->addWidget(CancelButton);
    row->addWidget(right);

    for (QToolButton* button : {ZoomPlusButton, ZoomMinusButton, Printbutton, ReplicateOnebutton,
                                ReplicateAllbutton, GetSymbolbutton})
        button->setFixedSize(25, 24);

    auto on = [this](QAbstractButton* button, void (TMainForm::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    on(ZoomPlusButton, &TMainForm::ZoomPlusButtonClick);
    on(ZoomMinusButton, &TMainForm::ZoomMinusButtonClick);
    on(Printbutton, &TMainForm::PrintbuttonClick);
    on(ReplicateOnebutton, &TMainForm::ReplicateOnebuttonClick);
    on(ReplicateAllbutton, &TMainForm::ReplicateAllbuttonClick);
    on(GetSymbolbutton, &TMainForm::GetSymbolbuttonClick);
    on(Savebutton, &TMainForm::SavebuttonClick);
    on(CancelButton, &TMainForm::CancelButtonClick);
}

void TMainForm::CreateMenus() {
    auto add = [this](QMenu* menu, const QString& caption, auto handler) {
        QAction* action = menu->addAction(caption);
        connect(action, &QAction::triggered, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
        return action;
    };

    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    // Every item has a letter of its own within its menu: "Save &As..." keeps the A,
    // so clearing all labels, which asks first anyway, takes the L.
    New1 = add(FileMenu, QStringLiteral("&New "), &TMainForm::New1Click);
    New1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1 = add(FileMenu, QStringLiteral("&Open"), &TMainForm::Open1Click);
    Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuChangeLayout =
        add(FileMenu, QStringLiteral("C&hange Layout"), &TMainForm::mnuChangeLayoutClick);
    mnuLayoutInfo = add(FileMenu, QStringLiteral("Layout &Info"), &TMainForm::mnuLayoutInfoClick);
    mnuSave = add(FileMenu, QStringLiteral("&Save "), &TMainForm::mnuSaveClick);
    mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Ctrl+S on a page without a file does what the green Save button does: Save As.
    // Enabled only while "&Save " is not, so the key always has one owner.
    SaveKey = new QAction(this);
    SaveKey->setShortcut(mnuSave->shortcut());
    addAction(SaveKey);
    connect(SaveKey, &QAction::triggered, this,
            [this] { RunGuarded([this] { SavebuttonClick(); }); });
    mnuSaveAs = add(FileMenu, QStringLiteral("Save &As..."), &TMainForm::mnuSaveAsClick);
    mnuSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuCancelChanges =
        add(FileMenu, QStringLiteral("&Cancel Changes"), &TMainForm::mnuCancelChangesClick);
    mnuClearAllCellContents = add(FileMenu, QStringLiteral("C&lear All Cell Contents"),
                                  &TMainForm::mnuClearAllCellContentsClick);
    DefaultEditorFont1 =
        add(FileMenu, QStringLiteral("&Default Editor Font"), &TMainForm::DefaultEditorFont1Click);
    mnuPrintPage = add(FileMenu, QStringLiteral("P&rint Page"), &TMainForm::mnuPrintPageClick);
    mnuPrintPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuPrintPreview =
        add(FileMenu, QStringLiteral("Print Pre&view"), &TMainForm::mnuPrintPreviewClick);
    mnuExportPdf = add(FileMenu, QStringLiteral("&Export PDF..."), &TMainForm::mnuExportPdfClick);
    // "C&lear All Cell Contents" has the L.
    mnuFillFromList =
        add(FileMenu, QStringLiteral("Fill fro&m List..."), &TMainForm::mnuFillFromListClick);
    mnuPrintSetup = add(FileMenu, QStringLiteral("Print Set&up"), &TMainForm::mnuPrintSetupClick);
    mnuPrinterFindtuning = add(FileMenu, QStringLiteral("Printer &Fine Tuning"),
                               &TMainForm::mnuPrinterFindtuningClick);
    mnuPrintAlignmentSheet = add(FileMenu, QStringLiteral("Print Ali&gnment Sheet"),
                                 &TMainForm::mnuPrintAlignmentSheetClick);
    Exit1 = FileMenu->addAction(QStringLiteral("E&xit"));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(Exit1, &QAction::triggered, this, &QWidget::close);

    // The zoom commands of the tool strip and the page keys, with the desktop's keys
    // for them; Ctrl+= too, where plus needs Shift.
    ViewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    mnuZoomIn = add(ViewMenu, QStringLiteral("Zoom &In"), &TMainForm::ZoomPlusButtonClick);
    mnuZoomIn->setShortcuts(QKeySequence::keyBindings(QKeySequence::ZoomIn)
                            << QKeySequence(Qt::CTRL | Qt::Key_Equal));
    mnuZoomOut = add(ViewMenu, QStringLiteral("Zoom &Out"), &TMainForm::ZoomMinusButtonClick);
    mnuZoomOut->setShortcuts(QKeySequence::ZoomOut);
    mnuFitWidth = add(ViewMenu, QStringLiteral("&Fit Width"), &TMainForm::mnuFitWidthClick);

    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    Contents1 = add(HelpMenu, QStringLiteral("&Contents"), &TMainForm::Contents1Click);
    Contents1->setShortcut(QKeySequence::HelpContents);
    SearchforHelpOn1 =
        add(HelpMenu, QStringLiteral("Search &for Help On..."), &TMainForm::SearchforHelpOn1Click);
    HelponHelp1 = add(HelpMenu, QStringLiteral("&Help on Help"), &TMainForm::HelponHelp1Click);
    mnuShowHint = add(HelpMenu, QStringLiteral("&Show Hints"), &TMainForm::mnushowHintClick);
    mnuShowHint->setCheckable(true);
    mnuShowHint->setChecked(true);
    About1 = add(HelpMenu, QStringLiteral("&About"), &TMainForm::About1Click);

    mnuOnline = menuBar()->addMenu(QStringLiteral("&Online"));
    VisitOurInternetWebsite1 = add(mnuOnline, QStringLiteral("&Visit Our Internet Website"),
                                   &TMainForm::VisitOurInternetWebsite1Click);
    mnuOnline->menuAction()->setVisible(false);

    WPPopupMenu = new QMenu(this);
    ClearContents1 = add(WPPopupMenu, QStringLiteral("&Clear Contents"), &TMainForm::Clear1Click);
    CopyToNext1 = add(WPPopupMenu, QStringLiteral("Copy Contents to &Next Label"),
                      &TMainForm::ReplicateOnebuttonClick);
    CopyToAll1 = add(WPPopupMenu, QStringLiteral("Copy Contents to &All Labels"),
                     &TMainForm::ReplicateAllbuttonClick);
    WPPopupMenu->addSeparator();
    InsertPicture1 =
        add(WPPopupMenu, QStringLiteral("Insert &Picture..."), &TMainForm::InsertPicture1Click);
    AddBarcodeItem();
    WPRichText1->SetPopupMenu(WPPopupMenu);
}

// The application's general error report: a failure no command caught is shown and
// the program goes on.
void TMainForm::RunGuarded(const std::function<void()>& command) {
    const auto running = EnterCommand();
    try {
        command();
    } catch (const Failure& failure) {
        WindowOperations::EndBusy();
        UI().ShowError(this, failure.described());
    }
}

void TMainForm::HandOverPage(const QString& path) {
    PendingHandOvers << path;
    ScheduleHandOvers();
}

void TMainForm::ScheduleHandOvers() {
    if (!PendingHandOvers.isEmpty())
        QTimer::singleShot(0, this, &TMainForm::OpenHandedOverPages);
}

void TMainForm::OpenHandedOverPages() {
    // Tried again when the command ends or the dialog closes.
    if (PendingHandOvers.isEmpty() || FirstActivation || CommandDepth > 0 ||
        QApplication::activeModalWidget())
        return;
    const QString path = PendingHandOvers.takeFirst();
    RunGuarded([this, &path] { OpenPageFromOutside(path); });
}

bool TMainForm::event(QEvent* event) {
    // A modal dialog opened outside a command has closed.
    if (event->type() == QEvent::WindowUnblocked && CommandDepth == 0)
        ScheduleHandOvers();
    return QMainWindow::event(event);
}

void TMainForm::mnuPrinterFindtuningClick() {
    // Saved at once: the values are the printers', not part of the page.
    TFineTuning tuning;
    tuning.ValuesFor = [this](const QString& queue) { return CorrectionsFor(queue); };
    tuning.HasOwnValues = [this](const QString& queue) {
        std::optional<Failure> refusal;
        return HasOwnCorrections(ReadSettings(refusal), queue);
    };
    if (UI().FineTunePrinter(this, tuning))
        StoreCorrections(tuning.Printer, tuning.ThisPrinterOnly, tuning.Values);
}

TPrinterCorrections TMainForm::CorrectionsFor(const QString& queue) const {
    // A file that cannot be read was told at the start; the program-wide values stand.
    std::optional<Failure> refusal;
    return ReadPrinterCorrections(ReadSettings(refusal), queue, Corrections);
}

void TMainForm::StoreCorrections(const QString& queue, bool printerOnly,
                                 const TPrinterCorrections& values) {
    if (printerOnly && !queue.isEmpty()) {
        TProfileFile::Batch batch(*Settings);
        WritePrinterCorrections(*Settings, PrinterSection(queue), values);
        batch.Commit();
        return;
    }
    Corrections = values;
    if (!queue.isEmpty())
        Settings->EraseSection(PrinterSection(queue));
    SavePreferences();
}

void TMainForm::Inform(const QString& text) {
    UI().Inform(this, text);
}

bool TMainForm::Confirm(const QString& text, const QString& caption,
                        TUserInterface::TPreset preset) {
    return UI().Confirm(this, text, caption, preset);
}

bool TMainForm::CheckPrinter(bool report) {
    return WindowOperations::CheckPrinter(report, UI(), this);
}

void TMainForm::CentreDialog(QWidget* form) {
    WindowOperations::CentreDialog(form, this, Screen);
}

void TMainForm::SetModified(bool flag) {
    if (flag == Modified)
        return;
    Modified = flag;
    UpdateControls();
}

void TMainForm::UpdateControls() {
    const bool pageShown = !FolioPanel->isHidden();
    const bool editorShown = !WPRichText1->isHidden();
    const bool named = !CurrentFileName.isEmpty();

    mnuSave->setEnabled(named);
    SaveKey->setEnabled(!named && pageShown);
    WPToolBar1->setEnabled(pageShown && editorShown);
    const bool toolbar = WPToolBar1->isEnabled();
    ReplicateOnebutton->setEnabled(toolbar);
    ReplicateAllbutton->setEnabled(toolbar);
    GetSymbolbutton->setEnabled(toolbar);
    for (QAction* action :
         {mnuSaveAs, mnuLayoutInfo, mnuPrintSetup, mnuChangeLayout, mnuClearAllCellContents})
        action->setEnabled(pageShown);
    for (QAction* action : {mnuZoomIn, mnuZoomOut, mnuFitWidth})
        action->setEnabled(pageShown);
    ZoomPlusButton->setEnabled(pageShown);
    ZoomMinusButton->setEnabled(pageShown);
    // Without a printer to print on the print commands stay enabled and say why when
    // asked (CheckPrinter), rather than greyed without a word.
    mnuPrintPage->setEnabled(pageShown);
    Printbutton->setEnabled(mnuPrintPage->isEnabled());
    mnuPrintPreview->setEnabled(mnuPrintPage->isEnabled());
    mnuExportPdf->setEnabled(pageShown);
    mnuFillFromList->setEnabled(pageShown);
    mnuPrintAlignmentSheet->setEnabled(pageShown);
    mnuCancelChanges->setEnabled(pageShown && named);
    Savebutton->setVisible(Modified);
    CancelButton->setVisible(Modified && named);
    PageHint->setVisible(!pageShown);
}

void TMainForm::UpdateCaption() {
    QString caption = App::GlobalApplicationName + QLatin1Char(' ');
    if (!CurrentFileName.isEmpty())
        caption += QStringLiteral("  [") +
                   NativeFileName::Display(QFileInfo(CurrentFileName).fileName()) +
                   QLatin1Char(']');
    caption += QStringLiteral("    [") + QString::number(FolioPanel->Magnification()) +
               QStringLiteral("%]");
    setWindowTitle(caption);
}

TProfileFile::Snapshot TMainForm::ReadSettings(std::optional<Failure>& refusal) const {
    try {
        return Settings->Read();
    } catch (const Failure& failure) {
        refusal = failure;
        return {};
    }
}

void TMainForm::LoadPreferences() {
    // A refused file is reported once the defaults are in place.
    std::optional<Failure> refusal;
    const TProfileFile::Snapshot ini = ReadSettings(refusal);
    // Only the zooms the view offers: another would size the page image by it.
    ZoomMain = std::clamp(ini.ReadInteger(SectionZooming, QStringLiteral("Main"), 100),
                          SmallestZoom, LargestZoom);
    ZoomProp = ini.ReadInteger(SectionZooming, QStringLiteral("Prop"), 30);
    Corrections = ReadPrinterCorrections(ini); // as the page tool reads them
    DefaultFont.Name =
        ini.ReadString(SectionDefaultFont, QStringLiteral("Name"), QStringLiteral("Arial"));
    DefaultFont.Size = ini.ReadInteger(SectionDefaultFont, QStringLiteral("Size"), 10);
    DefaultFont.Bold = ini.ReadBool(SectionDefaultFont, QStringLiteral("Bold"), false);
    DefaultFont.Italic = ini.ReadBool(SectionDefaultFont, QStringLiteral("Italic"), false);
    DefaultFont.Underline = ini.ReadBool(SectionDefaultFont, QStringLiteral("Underline"), false);
    DefaultFont.Strikeout = ini.ReadBool(SectionDefaultFont, QStringLiteral("Strikeout"), false);
    DefaultFont.Color = ini.ReadInteger(SectionDefaultFont, QStringLiteral("Color"), 0);
    HintsOn = ini.ReadBool(SectionHints, QStringLiteral("On"), true);
    ApplyHints();
    UpdateControls();
    if (refusal)
        throw *refusal;
}

void TMainForm::SavePreferences() {
    TProfileFile& ini = *Settings;
    TProfileFile::Batch batch(ini);
    ini.WriteInteger(SectionZooming, QStringLiteral("Main"), ZoomMain);
    ini.WriteInteger(SectionZooming, QStringLiteral("Prop"), ZoomProp);
    ini.WriteString(SectionDefaultFont, QStringLiteral("Name"), DefaultFont.Name);
    ini.WriteInteger(SectionDefaultFont, QStringLiteral("Size"), DefaultFont.Size);
    ini.WriteBool(SectionDefaultFont, QStringLiteral("Bold"), DefaultFont.Bold);
    ini.WriteBool(SectionDefaultFont, QStringLiteral("Italic"), DefaultFont.Italic);
    ini.WriteBool(SectionDefaultFont, QStringLiteral("Underline"), DefaultFont.Underline);
    ini.WriteBool(SectionDefaultFont, QStringLiteral("Strikeout"), DefaultFont.Strikeout);
    ini.WriteInteger(SectionDefaultFont, QStringLiteral("Color"), DefaultFont.Color);
    ini.WriteInteger(SectionPrinter, QStringLiteral("TopMarginNudge"), Corrections.TopMarginNudge);
    ini.WriteInteger(SectionPrinter, QStringLiteral("LeftMarginNudge"),
                     Corrections.LeftMarginNudge);
    ini.WriteInteger(SectionPrinter, QStringLiteral("VerticalSpacing"),
                     Corrections.VerticalSpacing);
    ini.WriteInteger(SectionPrinter, QStringLiteral("HorizontalSpacing"),
                     Corrections.HorizontalSpacing);
    HintsOn = mnuShowHint->isChecked();
    ini.WriteBool(SectionHints, QStringLiteral("On"), HintsOn);
    batch.Commit();
}

void TMainForm::ApplyHints() {
    // Tool tips are switched for the whole application by the event filter.
    mnuShowHint->setChecked(HintsOn);
}

void TMainForm::mnushowHintClick() {
    // The action has toggled its tick already; the tick is the new state.
    HintsOn = mnuShowHint->isChecked();
    SavePreferences();
    ApplyHints();
}

QString TMainForm::PlacementSection() const {
    QString section = objectName() + QStringLiteral("_Placement");
    if (ScreenPpi > 96)
        section += QString::number(ScreenPpi);
    return section;
}

void TMainForm::LoadWindowPlacement() {
    const QString section = PlacementSection();
    std::optional<Failure> refusal;
    const TProfileFile::Snapshot ini = ReadSettings(refusal);
    const int left = ini.ReadInteger(section, QStringLiteral("Left"), 0);
    const int top = ini.ReadInteger(section, QStringLiteral("Top"), 0);
    const int right = ini.ReadInteger(section, QStringLiteral("Right"), 0);
    const int bottom = ini.ReadInteger(section, QStringLiteral("Bottom"), 0);
    bool maximise = ini.ReadBool(section, QStringLiteral("Maximized"), isMaximized());
    // A rectangle that cannot be shown whole (larger than the screen, beyond the
    // screens there are now, overflowing) is put back on the nearest screen.
    const std::optional<QRect> place =
        bottom != 0
            ? WindowOperations::PlaceOnScreens(left, top, right, bottom, Screens, FrameMargins())
            : std::nullopt;
    if (place) {
        setGeometry(*place);
    } else {
        CentreDialog(this);
        maximise = true;
    }
    if (maximise)
        setWindowState(windowState() | Qt::WindowMaximized);
    // A refused file has been reported when it was read; it is not to be replaced.
    if (refusal)
        throw *refusal;
    if (!Settings->Refused())
        SaveWindowPlacement();
}

QMargins TMainForm::FrameMargins() const {
    return WindowOperations::FrameMargins(this);
}

void TMainForm::SaveWindowPlacement() {
    const QString section = PlacementSection();
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const QRect rect = normal.isValid() ? normal : geometry();
    TProfileFile& ini = *Settings;
    TProfileFile::Batch batch(ini);
    ini.WriteInteger(section, QStringLiteral("Left"), rect.left());
    ini.WriteInteger(section, QStringLiteral("Top"), rect.top());
    ini.WriteInteger(section, QStringLiteral("Right"), rect.left() + rect.width());
    ini.WriteInteger(section, QStringLiteral("Bottom"), rect.top() + rect.height());
    ini.WriteBool(section, QStringLiteral("Maximized"), isMaximized());
    batch.Commit();
}

void TMainForm::FormActivate() {
    if (!FirstActivation)
        return;
    // A command: pages handed over meanwhile open after the start's own page.
    const auto running = EnterCommand();
    FirstActivation = false;
    // 1. The layout library; a failure is told once and the start goes on.
    const QString library = ProgramFolders::LayoutLibrary(ProgramFolder());
    LoadLayoutLibraryFile(library, FolioPanel->Layouts,
                          [this](const QString& text) { UI().ShowError(this, text); });
    FolioPanel->Page().LayoutsOrigin = LayoutCatalog::LibraryOrigin(library);
    // 2, 3. Each step goes on after a refused settings write, which is reported.
    RunGuarded([this] { LoadWindowPlacement(); });
    RunGuarded([this] { LoadPreferences(); });
    UpdateControls();
    // 4.
    PrinterAvailable = CheckPrinter(false);
    // 5. A page named on the command line, else the last one; a first entry whose
    // file is gone shows nothing and stays in the list.
    if (!Context.StartFile.isEmpty())
        RunGuarded([this] { OpenPageFromOutside(Context.StartFile); });
    else if (!MRUList->Files().isEmpty() && NativeFileName::Exists(MRUList->Files().first()))
        RunGuarded([this] { OpenFolioFile(MRUList->Files().first()); });
    // 6.
    QCoreApplication::processEvents();
    FolioPanel->setVisible(!CurrentFileName.isEmpty());
    // 7.
    SetModified(false);
    UpdateControls();
    UpdateCaption();
}

bool TMainForm::FormCloseQuery() {
    bool mayDrop = false;
    RunGuarded([&] { mayDrop = CheckSaveNeeded(); });
    // When the user wanted the page saved and it was not, the program stays with it.
    return mayDrop || !Modified;
}

bool TMainForm::FormClose() {
    try {
        ZoomMain = FolioPanel->Magnification();
        SavePreferences();
        SaveWindowPlacement();
    } catch (const Failure& failure) {
        // The first refusal keeps the window open, so the user can make the folder
        // writable and close again; after that a refusal no longer holds the program:
        // it closes without its settings.
        if (!SettingsRefusedAtClose) {
            SettingsRefusedAtClose = true;
            UI().ShowError(this, failure.described() + CR +
                                     QStringLiteral("The settings of this session (zoom, window "
                                                    "place, recent files) will not be kept.") +
                                     CR +
                                     QStringLiteral("Close Tabwright again to close it without "
                                                    "them."));
            return false;
        }
    }
    hide();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery() || !FormClose()) {
        ReopenCurrentCell(); // the save question closed it
        event->ignore();
        return;
    }
    if (Help)
        Help->close();
    event->accept();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (FirstActivation)
        QTimer::singleShot(0, this, &TMainForm::FormActivate);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FolioPanel && event->type() == QEvent::Resize) {
        ScrollContents->resize(FolioPanel->width() + 10, FolioPanel->height() + 10);
        return false;
    }
    if (watched == ScrollBox2->viewport() && event->type() == QEvent::Resize) {
        PageHint->setGeometry(ScrollBox2->viewport()->rect().adjusted(20, 20, -20, -20));
        return false;
    }
    if (event->type() == QEvent::ToolTip && !HintsOn)
        return true; // tool tips off for the whole application
    // Ctrl+wheel over the page or the editor zooms instead of scrolling, while no
    // dialog holds the program.
    if (event->type() == QEvent::Wheel && !QApplication::activeModalWidget() &&
        (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier) &&
        watched->isWidgetType() && ScrollBox2->isAncestorOf(static_cast<QWidget*>(watched)) &&
        FolioPanel->isVisible())
        return WheelZoom(static_cast<QWheelEvent*>(event));
    // The key hook sees each key once, at the widget it goes to, and only while this
    // window is the active one: dialogs are not affected. An open pop-up (a list's
    // drop-down, a menu) keeps its keys: Page Down moves the list, not the zoom.
    if (event->type() == QEvent::KeyPress && QApplication::activeWindow() == this &&
        !QApplication::activePopupWidget() &&
        watched == (QApplication::focusWidget() ? static_cast<QObject*>(QApplication::focusWidget())
                                                : static_cast<QObject*>(this)))
        return AppMessage(static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

THelpViewer* TMainForm::HelpViewer() {
    if (!Help) {
        Help = std::make_unique<THelpViewer>(HelpFolder(), Screens);
        // It goes when the main window goes; alone it does not keep the program running.
        Help->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return Help.get();
}

void TMainForm::ShowContextHelp(int contextNumber) {
    HelpViewer()->ShowTopic(contextNumber);
}
void TMainForm::Contents1Click() {
    HelpViewer()->ShowContents();
}
void TMainForm::SearchforHelpOn1Click() {
    HelpViewer()->ShowKeywordSearch(QString());
}
void TMainForm::HelponHelp1Click() {
    HelpViewer()->ShowHelpOnHelp();
}

void TMainForm::About1Click() {
    UI().ShowAbout(this);
}

QString TMainForm::WebsiteAddress() const {
    return Settings->ReadString(SectionOnline, QStringLiteral("Address"), QString());
}

void TMainForm::VisitOurInternetWebsite1Click() {
    const QString address = WebsiteAddress();
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty()) {
        Inform(QStringLiteral("No web site address is set.\rAdd a line Address=https://... to the "
                              "section [Online] of the settings file %1.")
                   .arg(SettingsFileName()));
        return;
    }
    // Only web addresses: a settings value must not start programs or open files.
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        Inform(
            QStringLiteral("The web site address \"%1\" in the settings file %2 is not an http or "
                           "https address.")
                .arg(address, SettingsFileName()));
        return;
    }
    if (!QDesktopServices::openUrl(url))
        Inform(QStringLiteral("Unable to open %1 in the web browser.").arg(address));
}

void TMainForm::DefaultEditorFont1Click() {
    LoadPreferences();
    TDefaultFont chosen = DefaultFont;
    const bool confirmed = UI().ChooseDefaultFont(this, chosen);
    if (confirmed) {
        DefaultFont = chosen;
        SavePreferences();
    }
    // Cancelled, the stored font still applies to the insertion point, but that is
    // no change the user made to the page.
    const bool wasModified = Modified;
    SetDefaultFontNow();
    if (!confirmed)
        SetModified(wasModified);
    UpdateControls();
}
