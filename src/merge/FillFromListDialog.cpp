/*
 * Lets the user choose a data source, its records and the free labels of a sheet, then starts a
 * merge from them. A change of source goes through LoadSource and ShowTable into the table model,
 * a change of used labels through ShowSheetUse into Selection, and both end in UpdateState. That
 * builds a merge run from the current controls for the count line, the command buttons and the
 * preview. A command builds its own run, checks it, asks about text that does not fit and hands it
 * to OnCommand. The static Run wraps the dialog's life and copies the choices back to the request.
 */
#include "merge/FillFromListDialog.h"

#include "base/Failure.h"
#include "labeltext/WPRtfStorage.h"
#include "merge/ClipboardData.h"
#include "merge/CsvReader.h"
#include "merge/DataSource.h"
#include "merge/MergeFitDialog.h"
#include "page/FDXPage.h"
#include "page/FDXPagePanel.h"
#include "printing/DialogParts.h"
#include "printing/LabelPrintPrep.h"
#include "widgets/HelpKey.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The rows of the table that fit without scrolling; more come as it scrolls.
constexpr int RowsShown = 8;

// The upper limit is raised to the lower one when it falls below it, so a count of 0 positions
// still gives a valid box of 1 to 1. QSpinBox itself pulls a value outside the range to the
// nearest end.
QSpinBox* SpinBox(int lowest, int highest, int value, const QString& name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(lowest, std::max(lowest, highest));
    box->setValue(value);
    box->setAccessibleName(name);
    return box;
}

// The buddy gets the focus when the letter marked with & in the text is pressed with Alt.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A plain text list, which has no header row, by its name as DataSource tells one.
bool IsList(const QString& path) {
    return DataSource::KindOf(path, {}) == DataSource::Kind::List;
}

} // namespace

// Order matters here: the controls are made, the last choices set in them, and the signals
// connected after that, so restoring the choices does not read the source once per control. The
// source is read near the end, when every control that LoadSource and UpdateState touch exists.
TFillFromListDialog::TFillFromListDialog(TFDXPage& page, int designLabel, int screenPixelsPerInch,
                                         const TFillFromListChoices& choices,
                                         const SheetUse::TPositions& used, QWidget* parent)
    : QDialog(parent), Selection(page.CurrentLayout, screenPixelsPerInch), Page(page),
      Sheet(choices.Sheet), SmallestPoints(choices.SmallestPoints) {
    setWindowTitle(QStringLiteral("Fill from List"));
    // At least 1, since std::clamp below needs an upper limit no lower than its lower one.
    const int labels = std::max(1, page.LabelsPerPage());

    // The data source.
    auto* sourceBox = new QGroupBox(QStringLiteral("Data source"), this);
    FileSource = new QRadioButton(QStringLiteral("&File:"), sourceBox);
    FileName = new QLineEdit(choices.DataFile, sourceBox);
    FileName->setAccessibleName(QStringLiteral("Data file"));
    FileName->setPlaceholderText(QStringLiteral("A CSV, TSV, TXT, ODS or XLSX file"));
    BrowseButton = new QPushButton(QStringLiteral("&Browse..."), sourceBox);
    BrowseButton->setToolTip(QStringLiteral("Click to choose the data file"));
    SheetBox = new QComboBox(sourceBox);
    SheetBox->setAccessibleName(QStringLiteral("Sheet"));
    SheetBox->setToolTip(QStringLiteral("The sheet of the spreadsheet to fill labels from"));
    auto* sheetLabel = Caption(QStringLiteral("Sh&eet:"), SheetBox, sourceBox);
    ClipboardSource =
        new QRadioButton(QStringLiteral("Rows cop&ied from a spreadsheet"), sourceBox);
    PasteButton = new QPushButton(QStringLiteral("&Paste"), sourceBox);
    PasteButton->setToolTip(QStringLiteral("Click to take the rows on the clipboard"));
    NumberingSource = new QRadioButton(QStringLiteral("N&umbering alone:"), sourceBox);
    NumberedLabels = SpinBox(1, FillFromList::MaxNumbered, choices.NumberedLabels,
                             QStringLiteral("Number of labels"), sourceBox);
    NumberedLabels->setSuffix(QStringLiteral(" labels"));
    FirstRowNames = new QCheckBox(QStringLiteral("First row holds the column &names"), sourceBox);
    FirstRowNames->setChecked(choices.FirstRowNames);
    SourceError = new QLabel(sourceBox);
    SourceError->setWordWrap(true);
    SourceError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette errorColours = SourceError->palette();
    errorColours.setColor(QPalette::WindowText, QColor(176, 0, 0));
    SourceError->setPalette(errorColours);
    SourceError->hide();
    // The group gives one signal for the three sources and keeps just one of them checked.
    auto* sources = new QButtonGroup(this);
    for (QRadioButton* source : {FileSource, ClipboardSource, NumberingSource})
        sources->addButton(source);
    auto* sourceGrid = new QGridLayout(sourceBox);
    sourceGrid->addWidget(FileSource, 0, 0);
    sourceGrid->addWidget(FileName, 0, 1);
    sourceGrid->addWidget(BrowseButton, 0, 2);
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(sheetLabel);
    sheetRow->addWidget(SheetBox, 1);
    sourceGrid->addLayout(sheetRow, 1, 1);
    sourceGrid->addWidget(ClipboardSource, 2, 0, 1, 2);
    sourceGrid->addWidget(PasteButton, 2, 2);
    sourceGrid->addWidget(NumberingSource, 3, 0);
    sourceGrid->addWidget(NumberedLabels, 3, 1, Qt::AlignLeft);
    sourceGrid->addWidget(FirstRowNames, 4, 0, 1, 3);
    sourceGrid->addWidget(SourceError, 5, 0, 1, 3);
    sourceGrid->setColumnStretch(1, 1);

    // The source's first rows.
    Model = new TDataTableModel(this);
    Records = new QTableView(this);
    Records->setModel(Model);
    Records->setAccessibleName(QStringLiteral("Records"));
    Records->setSelectionBehavior(QAbstractItemView::SelectRows);
    Records->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Records->setWordWrap(false);
    // Every row one line high, so the view needs no measure of rows it does not show.
    Records->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Records->verticalHeader()->setDefaultSectionSize(Records->fontMetrics().height() + 6);
    Records->horizontalHeader()->setStretchLastSection(true);
    // Room for the header and RowsShown rows at the fixed height set above, which is why this
    // comes after it.
    Records->setMinimumHeight(Records->horizontalHeader()->sizeHint().height() +
                              RowsShown * Records->verticalHeader()->defaultSectionSize() + 4);
    Records->setMinimumWidth(420);
    auto* recordsLabel = Caption(QStringLiteral("Recor&ds:"), Records, this);

    // Which records.
    auto* whichBox = new QGroupBox(QStringLiteral("Labels for"), this);
    AllRecords = new QRadioButton(QStringLiteral("&All records"), whichBox);
    RangeRecords = new QRadioButton(QStringLiteral("Records fr&om"), whichBox);
    // A range of 1 to 1 is a placeholder until the last range is put in at the end of the
    // constructor and ShowTable sets the limits from the records.
    FromRecord = SpinBox(1, 1, 1, QStringLiteral("First record"), whichBox);
    ToRecord = SpinBox(1, 1, 1, QStringLiteral("Last record"), whichBox);
    auto* toLabel = Caption(QStringLiteral("&to"), ToRecord, whichBox);
    TickedRecords = new QRadioButton(QStringLiteral("The tic&ked records"), whichBox);
    auto* which = new QButtonGroup(this);
    for (QRadioButton* button : {AllRecords, RangeRecords, TickedRecords})
        which->addButton(button);
    auto* whichRows = new QVBoxLayout(whichBox);
    whichRows->addWidget(AllRecords);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(RangeRecords);
    rangeRow->addWidget(FromRecord);
    rangeRow->addWidget(toLabel);
    rangeRow->addWidget(ToRecord);
    rangeRow->addStretch(1);
    whichRows->addLayout(rangeRow);
    whichRows->addWidget(TickedRecords);

    // The design and the labels per record.
    DesignBox = SpinBox(1, labels, std::clamp(designLabel, 1, labels),
                        QStringLiteral("Design label"), this);
    DesignBox->setToolTip(QStringLiteral("The label of the page whose text each label repeats"));
    EachBox = SpinBox(1, FillFromList::MaxEach, std::clamp(choices.Each, 1, FillFromList::MaxEach),
                      QStringLiteral("Labels per record"), this);
    auto* designGrid = new QGridLayout;
    designGrid->addWidget(Caption(QStringLiteral("Desi&gn label:"), DesignBox, this), 0, 0);
    designGrid->addWidget(DesignBox, 0, 1);
    designGrid->addWidget(Caption(QStringLiteral("&Labels per record:"), EachBox, this), 1, 0);
    designGrid->addWidget(EachBox, 1, 1);
    designGrid->setColumnStretch(2, 1);

    // The sheet: its used positions on the label selection's mini page, where a
    // press marks a label used or free.
    Selection.DetermineRectangles();
    Selection.SelectAll(true);
    Selection.Used = used;
    Selection.MarkingUsed = true;
    // Selection counts positions from 0 and the page counts its cells from 1, so position 0 asks
    // for cell 1. A position without a cell text keeps the flag it had.
    for (int p = 0; p < Selection.PositionCount(); ++p)
        if (const TWPRtfStorage* cell = page.CellRtfText(p + 1))
            Selection.HoldsText[p] = !cell->IsEmpty();
    auto* sheetPanel = new QWidget(this);
    // The selection's panel size includes a strip for buttons, which this panel does not have, so
    // that height is taken off.
    sheetPanel->setFixedSize(Selection.PanelSize().width(),
                             Selection.PanelSize().height() -
                                 Selection.StripHeight(TLabelSelection::ButtonStripHeight));
    MiniPage = new TMiniPage(Selection, sheetPanel);
    MiniPage->setAccessibleName(QStringLiteral("Used labels of the sheet"));
    MiniPage->setToolTip(
        QStringLiteral("Click labels to mark them used or free; merged labels fill the free ones"));
    auto* sheetTitle = DialogParts::TitleStrip(QStringLiteral("Click the Labels Already Used"),
                                               sheetPanel, palette());
    sheetTitle->setAlignment(Qt::AlignCenter);
    sheetTitle->setFixedHeight(Selection.StripHeight(TLabelSelection::TitleHeight));
    auto* sheetColumn = new QVBoxLayout(sheetPanel);
    sheetColumn->setContentsMargins(0, 0, 0, 0);
    sheetColumn->setSpacing(0);
    sheetColumn->addWidget(sheetTitle);
    sheetColumn->addWidget(MiniPage, 1);
    StartAtLabel = SpinBox(1, Selection.PositionCount(), 1, QStringLiteral("Start at label"), this);
    StartAtLabel->setToolTip(
        QStringLiteral("The first free label of the sheet: the labels before it are used"));
    NewSheetButton = new QPushButton(QStringLiteral("Ne&w sheet"), this);
    NewSheetButton->setToolTip(QStringLiteral("Click to fill a sheet with no label used"));
    NewSheetButton->setAutoDefault(false);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(Caption(QStringLiteral("&Start at label"), StartAtLabel, this));
    startRow->addWidget(StartAtLabel);
    startRow->addWidget(NewSheetButton);
    startRow->addStretch(1);

    // The first sheet as it will print.
    Preview = new QLabel(this);
    Preview->setAccessibleName(QStringLiteral("First sheet"));
    Preview->setAlignment(Qt::AlignCenter);
    // As high as the sheet panel beside it, and fixed, because ShowPreview works out its zoom from
    // this size.
    Preview->setFixedSize(Selection.PanelSize().width(), sheetPanel->height());
    auto* sheets = new QHBoxLayout;
    sheets->addWidget(sheetPanel);
    sheets->addWidget(Preview);

    Note = new QLabel(QStringLiteral("Only the design label is filled in; the page's other "
                                     "labels are not printed in a merge."),
                      this);
    Note->setWordWrap(true);
    CountLine = new QLabel(this);
    QFont bold = CountLine->font();
    bold.setBold(true);
    CountLine->setFont(bold);

    // The commands.
    PrintButton = DialogParts::DialogButton("P&rint", "Click to print the labels", this);
    PreviewButton =
        DialogParts::DialogButton("Print Pre&view", "Click to see the sheets as they print", this);
    ExportButton =
        DialogParts::DialogButton("E&xport PDF", "Click to make one PDF of all the sheets", this);
    PagesButton = DialogParts::DialogButton(
        "&Make Pages", "Click to make a page file of each sheet, for later editing", this);
    CloseButton = DialogParts::DialogButton("&Close", "Click to close", this);
    HelpButton = DialogParts::DialogButton("&Help", nullptr, this);
    HelpKey::Bind(HelpButton);
    PrintButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button :
         {PrintButton, PreviewButton, ExportButton, PagesButton, CloseButton, HelpButton}) {
        // Qt lets Enter press an auto-default button that has the focus. With that off, Enter on
        // one of these still goes to Print, the default.
        if (button != PrintButton)
            button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(sourceBox);
    left->addWidget(recordsLabel);
    left->addWidget(Records, 1);
    left->addWidget(whichBox);
    auto* right = new QVBoxLayout;
    right->addLayout(designGrid);
    right->addLayout(sheets);
    right->addLayout(startRow);
    right->addWidget(Note);
    right->addWidget(CountLine);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right);
    auto* all = new QVBoxLayout(this);
    all->addLayout(columns, 1);
    all->addLayout(buttons);
    Note->setMaximumWidth(2 * Selection.PanelSize().width() + 8);

    // The choices as they were last time.
    switch (choices.Source) {
    case TFillFromListChoices::TSource::File:
        FileSource->setChecked(true);
        break;
    case TFillFromListChoices::TSource::Clipboard:
        ClipboardSource->setChecked(true);
        break;
    case TFillFromListChoices::TSource::Numbering:
        NumberingSource->setChecked(true);
        break;
    }
    switch (choices.Records) {
    case TFillFromListChoices::TRecords::Range:
        RangeRecords->setChecked(true);
        break;
    // The ticks are the records' of one reading; a new one starts with all records.
    case TFillFromListChoices::TRecords::All:
    case TFillFromListChoices::TRecords::Ticked:
        AllRecords->setChecked(true);
        break;
    }

    // LoadSource reaches the clipboard through this function, so a caller can put another source
    // of data in its place. The data stays the clipboard's own; null ends as the "Cannot read the
    // clipboard" error.
    OnPaste = []() -> const QMimeData* {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->mimeData() : nullptr;
    };

    connect(BrowseButton, &QPushButton::clicked, this, &TFillFromListDialog::BrowseClick);
    connect(PasteButton, &QPushButton::clicked, this, &TFillFromListDialog::PasteClick);
    // Comes on Enter or when the field loses the focus, so a path is not read at each key typed.
    connect(FileName, &QLineEdit::editingFinished, this, [this] {
        if (FileSource->isChecked())
            LoadSource();
    });
    // A switch of source toggles two buttons, the old one off and the new one on. Acting on the
    // second alone reads the new source once.
    connect(sources, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked)
            LoadSource();
    });
    connect(NumberedLabels, &QSpinBox::valueChanged, this, [this] {
        if (NumberingSource->isChecked())
            LoadSource();
    });
    // Numbering has no rows, so the header choice changes nothing there and needs no new reading.
    connect(FirstRowNames, &QCheckBox::toggled, this, [this] {
        if (!NumberingSource->isChecked())
            LoadSource();
    });
    // QComboBox sends activated for a choice by the user and not for setCurrentIndex, so
    // LoadSource can refill the box without coming back here.
    connect(SheetBox, &QComboBox::activated, this, [this] {
        Sheet = SheetBox->currentText();
        LoadSource();
    });
    connect(which, &QButtonGroup::buttonToggled, this, &TFillFromListDialog::UpdateState);
    for (QSpinBox* box : {FromRecord, ToRecord, DesignBox, EachBox})
        connect(box, &QSpinBox::valueChanged, this, &TFillFromListDialog::UpdateState);
    // This handler and the next keep the range in order by moving the other box along. With 2 to
    // 5, a first record of 8 makes it 8 to 8; the last record's handler then finds 8 not above 8,
    // and the exchange ends. Touching either box also chooses the range, which is why code that
    // sets them for other reasons blocks their signals.
    connect(FromRecord, &QSpinBox::valueChanged, this, [this](int from) {
        if (ToRecord->value() < from)
            ToRecord->setValue(from);
        RangeRecords->setChecked(true);
    });
    connect(ToRecord, &QSpinBox::valueChanged, this, [this](int to) {
        if (FromRecord->value() > to)
            FromRecord->setValue(to);
        RangeRecords->setChecked(true);
    });
    // A first tick moves the choice to the ticked records, while removing the last one leaves it
    // there. UpdateState is called directly as well, because a button that is already checked
    // sends no signal when checked again.
    connect(Model, &TDataTableModel::TicksChanged, this, [this] {
        if (Model->TickedCount() > 0)
            TickedRecords->setChecked(true);
        UpdateState();
    });
    // The box changes Selection first, and ShowSheetUse then sets the box from Selection, so the
    // marks and the number stay in step.
    connect(StartAtLabel, &QSpinBox::valueChanged, this, [this](int label) {
        Selection.StartAt(label);
        ShowSheetUse();
    });
    connect(MiniPage, &TMiniPage::Changed, this, &TFillFromListDialog::ShowSheetUse);
    connect(NewSheetButton, &QPushButton::clicked, this, [this] {
        Selection.NewSheet();
        ShowSheetUse();
    });
    connect(PrintButton, &QPushButton::clicked, this, [this] { Run(TMergeCommand::Print); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { Run(TMergeCommand::Preview); });
    connect(ExportButton, &QPushButton::clicked, this, [this] { Run(TMergeCommand::Export); });
    connect(PagesButton, &QPushButton::clicked, this, [this] { Run(TMergeCommand::MakePages); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp(HelpContext);
    });

    // Each call places its second widget right after its first, so the calls have to follow the
    // chain from start to end. It goes down the left column, then the right one, then along the
    // commands.
    setTabOrder(FileSource, FileName);
    setTabOrder(FileName, BrowseButton);
    setTabOrder(BrowseButton, SheetBox);
    setTabOrder(SheetBox, ClipboardSource);
    setTabOrder(ClipboardSource, PasteButton);
    setTabOrder(PasteButton, NumberingSource);
    setTabOrder(NumberingSource, NumberedLabels);
    setTabOrder(NumberedLabels, FirstRowNames);
    setTabOrder(FirstRowNames, Records);
    setTabOrder(Records, AllRecords);
    setTabOrder(AllRecords, RangeRecords);
    setTabOrder(RangeRecords, FromRecord);
    setTabOrder(FromRecord, ToRecord);
    setTabOrder(ToRecord, TickedRecords);
    setTabOrder(TickedRecords, DesignBox);
    setTabOrder(DesignBox, EachBox);
    setTabOrder(EachBox, MiniPage);
    setTabOrder(MiniPage, StartAtLabel);
    setTabOrder(StartAtLabel, NewSheetButton);
    setTabOrder(NewSheetButton, PrintButton);
    setTabOrder(PrintButton, PreviewButton);
    setTabOrder(PreviewButton, ExportButton);
    setTabOrder(ExportButton, PagesButton);
    setTabOrder(PagesButton, CloseButton);
    setTabOrder(CloseButton, HelpButton);

    {
        // The last range, kept within the records once they are read.
        const QSignalBlocker quietFrom(FromRecord);
        const QSignalBlocker quietTo(ToRecord);
        // Within the first range of 1 to 1, a last choice of 5 to 12 would be cut to 1 and 1.
        // Widened to 1 to 12, both values go in. The signals are blocked because either box would
        // otherwise choose the range of records by itself.
        FromRecord->setRange(1, std::max(1, choices.To));
        ToRecord->setRange(1, std::max(1, choices.To));
        FromRecord->setValue(choices.From);
        ToRecord->setValue(choices.To);
    }
    // A clipboard source from last time is not read on opening; its table stays empty until Paste
    // is pressed or another control reloads it. An OnPaste given by the caller could not be used
    // yet anyway, as it can be set only after the constructor returns.
    if (!ClipboardSource->isChecked())
        LoadSource();
    // Ends in UpdateState, so the count, buttons and preview are right even when no source was
    // read above.
    ShowSheetUse();
}

// Defined here because a unique_ptr needs the full type to delete what it owns, and TFDXPagePanel
// is complete in this file.
TFillFromListDialog::~TFillFromListDialog() = default;

TFillFromListChoices TFillFromListDialog::Choices() const {
    TFillFromListChoices c;
    c.Source = ClipboardSource->isChecked()   ? TFillFromListChoices::TSource::Clipboard
               : NumberingSource->isChecked() ? TFillFromListChoices::TSource::Numbering
                                              : TFillFromListChoices::TSource::File;
    c.DataFile = FileName->text();
    // The remembered name, not the box's text: LoadSource empties the box for a source without
    // sheets, and shows the first sheet when the file lacks the remembered one. The name outlives
    // both.
    c.Sheet = Sheet;
    c.FirstRowNames = FirstRowNames->isChecked();
    c.NumberedLabels = NumberedLabels->value();
    c.Records = RangeRecords->isChecked()    ? TFillFromListChoices::TRecords::Range
                : TickedRecords->isChecked() ? TFillFromListChoices::TRecords::Ticked
                                             : TFillFromListChoices::TRecords::All;
    c.From = FromRecord->value();
    c.To = ToRecord->value();
    c.Each = EachBox->value();
    c.SmallestPoints = SmallestPoints;
    return c;
}

// Numbering is tested first, so ticks or a range left from another source do not count for it.
// With all records chosen no branch is taken, and the record fields keep the defaults of
// TMergeSettings.
TMergeSettings TFillFromListDialog::Settings() const {
    TMergeSettings settings;
    if (NumberingSource->isChecked()) {
        settings.Count = NumberedLabels->value();
    } else if (TickedRecords->isChecked()) {
        settings.Records = TMergeSettings::TRecords::List;
        settings.Indexes = Model->TickedRecords();
    } else if (RangeRecords->isChecked()) {
        settings.Records = TMergeSettings::TRecords::Range;
        // The boxes count records from 1 and the merge from 0: records 3 to 5 become First 2 and
        // Last 4.
        settings.First = FromRecord->value() - 1;
        settings.Last = ToRecord->value() - 1;
    }
    settings.Design = DesignBox->value();
    settings.Each = EachBox->value();
    // The start box does not go in here. It acts on Selection, whose used positions are passed on
    // the next line.
    settings.Start = 1;
    settings.Used = Selection.Used;
    settings.SmallestPoints = SmallestPoints;
    return settings;
}

// Numbering passes no table, just the count from the settings. Otherwise the run gets the address
// of the dialog's present table, and the methods here make a new run each time rather than keep
// one across a change of source.
std::unique_ptr<TMergeRun> TFillFromListDialog::MakeRun(const TMergeSettings& settings) const {
    return std::make_unique<TMergeRun>(Page, NumberingSource->isChecked() ? nullptr : &Data(),
                                       DataName(), settings);
}

QString TFillFromListDialog::DataName() const {
    if (ClipboardSource->isChecked())
        return QStringLiteral("the clipboard");
    if (NumberingSource->isChecked())
        return QStringLiteral("the numbering");
    // The name without its folder: "lists/members.csv" gives "members.csv".
    return QFileInfo(FileName->text().trimmed()).fileName();
}

// Empty text hides the label, so ShowError({}) is how an old error is taken away. The accessible
// name follows the text for screen readers.
void TFillFromListDialog::ShowError(const QString& text) {
    SourceError->setText(text);
    SourceError->setAccessibleName(text);
    SourceError->setVisible(!text.isEmpty());
}

void TFillFromListDialog::ShowTable(TDataTable table) {
    Model->SetTable(std::move(table));
    // The range stays as it was while there are no records to keep it within.
    const int count = int(std::min<qsizetype>(Data().RowCount(), std::numeric_limits<int>::max()));
    for (QSpinBox* box : {FromRecord, ToRecord}) {
        // A smaller limit can move the value: 5 to 12 over 8 records becomes 5 to 8. Unblocked,
        // that would choose the range as if the user had typed it.
        const QSignalBlocker quiet(box);
        if (count > 0)
            box->setRange(1, count);
    }
    // A range not chosen yet offers every record.
    if (count > 0 && !RangeRecords->isChecked()) {
        const QSignalBlocker quiet(ToRecord);
        ToRecord->setValue(count);
    }
    Records->resizeColumnToContents(TDataTableModel::TickColumn);
    // Called directly, since the blocked boxes above report nothing.
    UpdateState();
}

// Whatever happens, the method ends in ShowTable, with an empty table after a failure, so records
// of an earlier source are never left beside an error about the new one. An empty file name is no
// error and gives an empty table too.
void TFillFromListDialog::LoadSource() {
    ShowError({});
    TDataTable table;
    QStringList sheets;
    const CsvReader::Header header =
        FirstRowNames->isChecked() ? CsvReader::Header::FirstRow : CsvReader::Header::None;
    try {
        if (NumberingSource->isChecked()) {
            // Numbered labels need no records.
        } else if (ClipboardSource->isChecked()) {
            const QMimeData* pasted = OnPaste ? OnPaste() : nullptr;
            if (!pasted)
                throw Failure(QStringLiteral("Cannot read the clipboard"));
            table = ClipboardData::Read(*pasted, header);
        } else if (const QString path = FileName->text().trimmed(); !path.isEmpty()) {
            // Read before the table, because the remembered sheet is asked for by name just when
            // the file has it.
            sheets = DataSource::SheetNames(path);
            DataSource::Options options;
            options.HeaderRow = header;
            // A sheet the file no longer has gives way to the first.
            if (sheets.contains(Sheet))
                options.Sheet = Sheet;
            table = DataSource::Read(path, options);
        }
    } catch (const Failure& failure) {
        table = {};
        // The names may already be in when reading the table throws, so they are dropped along
        // with it.
        sheets.clear();
        ShowError(failure.described());
    }
    {
        const QSignalBlocker quiet(SheetBox);
        SheetBox->clear();
        SheetBox->addItems(sheets);
        // indexOf gives -1 for a sheet the file lacks. Raised to 0, it shows the first sheet, the
        // one meant to be read when no name is passed above. With an empty box Qt selects nothing.
        SheetBox->setCurrentIndex(std::max<qsizetype>(0, sheets.indexOf(Sheet)));
        // With one sheet or none there is nothing to choose.
        SheetBox->setEnabled(sheets.size() > 1);
    }
    ShowTable(std::move(table));
}

void TFillFromListDialog::BrowseClick() {
    if (!OnOpenFile)
        return;
    TFileDialogRequest request;
    request.Title = QStringLiteral("Data File");
    const QString current = FileName->text().trimmed();
    // The file dialog opens in the folder of the present file; without one the folder is left for
    // the receiver of the request to settle.
    if (!current.isEmpty())
        request.Folder = QFileInfo(current).absolutePath() + QLatin1Char('/');
    request.FilterName = QStringLiteral("Data File");
    request.FilterExtension = QStringLiteral("csv tsv txt ods xlsx");
    const std::optional<QString> chosen = OnOpenFile(request);
    if (!chosen)
        return;
    FileName->setText(*chosen);
    // The remembered sheet belonged to the former file, and a chance match of names should not
    // pick a sheet in the new one.
    Sheet.clear();
    {
        const QSignalBlocker quiet(FileSource);
        FileSource->setChecked(true);
    }
    // Needed when the file was already the source, as checking a checked button sends no signal.
    LoadSource();
}

// Choosing the clipboard reads it through the group's signal. When it is chosen already no signal
// comes, so a second Paste has to load directly.
void TFillFromListDialog::PasteClick() {
    if (ClipboardSource->isChecked())
        LoadSource();
    else
        ClipboardSource->setChecked(true);
}

// Brings every dependent control in line with the present choices, and is the common end of all
// changes. It makes the run with the same Settings and MakeRun as a command does, so the count and
// preview follow the settings a command starts from.
void TFillFromListDialog::UpdateState() {
    const bool file = FileSource->isChecked();
    FileName->setEnabled(file);
    const bool numbering = NumberingSource->isChecked();
    NumberedLabels->setEnabled(numbering);
    // A plain list has no header row and numbering has no rows, so the box is of no use for
    // either.
    FirstRowNames->setEnabled(!numbering && !(file && IsList(FileName->text())));
    Records->setVisible(!numbering);
    // Without records the boxes still hold the last range, which can be seen but not changed.
    FromRecord->setEnabled(Data().RowCount() > 0);
    ToRecord->setEnabled(Data().RowCount() > 0);
    const std::unique_ptr<TMergeRun> run = MakeRun(Settings());
    const qsizetype labels = run->LabelCount();
    CountLine->setText(FillFromList::CountLine(labels, run->SheetCount()));
    for (QPushButton* button : {PrintButton, PreviewButton, ExportButton, PagesButton})
        button->setEnabled(labels > 0);
    ShowPreview(*run);
}

void TFillFromListDialog::ShowPreview(const TMergeRun& run) {
    // The panel is made on first use and kept for later previews. It has no parent and is marked
    // not to appear on screen; it serves just to draw the sheet that grab copies.
    if (!PreviewPanel) {
        PreviewPanel =
            std::make_unique<TFDXPagePanel>(nullptr, Selection.ScreenPixelsPerInch(), Page.Fonts());
        PreviewPanel->setAttribute(Qt::WA_DontShowOnScreen);
    }
    // Without labels there is no first sheet to ask for, so the old picture is cleared instead.
    if (run.LabelCount() == 0) {
        Preview->setPixmap({});
        return;
    }
    // The sheet page goes into the panel as a page file does.
    PreviewPanel->LoadFromBytes(run.SheetPage(0)->SaveToBytes());
    // The zoom at which the sheet fills the preview's width or height.
    const QSize full = PreviewPanel->WidgetSizeAt(100);
    // The smaller of the two ratios keeps the whole sheet in view. A sheet of 800 by 1000 at 100
    // percent in a preview of 200 by 300 gives 25 and 30, so 25 is used. The inner limits of 1
    // prevent a division by zero, the outer one a zoom of 0.
    const int zoom = std::max(1, std::min(100 * Preview->width() / std::max(1, full.width()),
                                          100 * Preview->height() / std::max(1, full.height())));
    PreviewPanel->SetMagnification(zoom);
    // No layout sizes a panel without a parent, so it is resized by hand before grab; otherwise
    // the picture would have the size of the former zoom.
    PreviewPanel->resize(PreviewPanel->WidgetSizeAt(zoom));
    Preview->setPixmap(PreviewPanel->grab());
}

// Shows the used positions held in Selection wherever they appear, after a press on the mini page,
// a new start label or a new sheet.
void TFillFromListDialog::ShowSheetUse() {
    {
        const QSignalBlocker quiet(StartAtLabel);
        // The first free label is held to the last position, the highest the box takes. The signal
        // is blocked because the box would otherwise call StartAt and change the marks it is meant
        // to show.
        StartAtLabel->setValue(std::min(Selection.FirstFree(), Selection.PositionCount()));
    }
    MiniPage->update();
    UpdateState();
}

// The checks go from cheap to slow and each can end the command: a problem of the run, no labels,
// barcodes, then text that does not fit. OnCommand is reached after all of them.
void TFillFromListDialog::Run(TMergeCommand command) {
    // A copy for this command. The answer about text that does not fit is written into it, so the
    // next command asks again.
    TMergeSettings settings = Settings();
    std::unique_ptr<TMergeRun> run = MakeRun(settings);
    const auto inform = [this](const QString& text) {
        if (OnInform)
            OnInform(text);
    };
    if (const QString problem = run->Problem(); !problem.isEmpty()) {
        inform(problem);
        return;
    }
    if (run->LabelCount() == 0) {
        inform(QStringLiteral("No records are chosen to fill labels from"));
        return;
    }
    // Nor while a label's barcode cannot be made from its record.
    if (const QString report = run->BarcodeReport(); !report.isEmpty()) {
        inform(report);
        return;
    }
    // Nothing goes out before the user knows which labels do not fit. Every record is
    // laid out for it, which a long list takes a while over.
    bool fits = true;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor even if the layout throws, and the block ends before the fit dialog
        // opens, so that dialog does not show a wait cursor.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        fits = run->RecordsBeyond().isEmpty();
    }
    if (!fits) {
        TMergeFitDialog fit(run->FitReport(), SmallestPoints, this);
        // Lets the owner set up the dialog before exec blocks.
        if (OnPrepare)
            OnPrepare(fit);
        fit.exec();
        switch (fit.Choice()) {
        case TMergeFitDialog::TChoice::GoBack:
            return;
        case TMergeFitDialog::TChoice::Shrink:
            // Kept in the dialog as well, so the next fit question starts from this size and
            // Choices saves it.
            SmallestPoints = fit.SmallestPoints();
            settings.Overflow = TMergeSettings::TOverflow::Shrink;
            settings.SmallestPoints = SmallestPoints;
            break;
        case TMergeFitDialog::TChoice::CutOff:
            settings.Overflow = TMergeSettings::TOverflow::Cut;
            break;
        }
        // The first run was made before the answer, so a new one is needed for the overflow choice
        // to take effect.
        run = MakeRun(settings);
        // Some text may not fit even at the smallest size. The user is told which, and the command
        // still goes on.
        if (settings.Overflow == TMergeSettings::TOverflow::Shrink &&
            !run->RecordsBeyondSmallest().isEmpty())
            inform(run->ShrinkReport());
    }
    if (OnCommand)
        OnCommand(command, *run);
}

// The request is both input and result, and its Page must not be null. The prepare function runs
// before the dialog is used, which is the time to set its callbacks; the run function has to
// return after the user is done, because the dialog is read and destroyed straight after it.
void TFillFromListDialog::Run(QWidget* parent, int screenPixelsPerInch,
                              TFillFromListRequest& request,
                              const std::function<void(TFillFromListDialog&)>& prepare,
                              const std::function<void(TFillFromListDialog&)>& run) {
    TFillFromListDialog dialog(*request.Page, request.DesignLabel, screenPixelsPerInch,
                               request.Choices, request.Used, parent);
    if (request.Run)
        dialog.OnCommand = [&request, &dialog](TMergeCommand command, const TMergeRun& run) {
            request.Run(command, run, dialog);
        };
    if (prepare)
        prepare(dialog);
    run(dialog);
    // Copied back however the dialog was closed, since its result is not looked at. Close, which
    // rejects, therefore keeps the choices too.
    request.Choices = dialog.Choices();
    request.Used = dialog.UsedPositions();
    request.Columns = dialog.Data().Columns;
}
