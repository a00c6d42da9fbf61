#include "GetSymbol.h"

#include "RptSpeedButton.h"
#include "editor/WPRichText.h"
#include "fonts/SymbolCodes.h"
#include "fonts/SymbolFonts.h"
#include "fonts/SymbolStandIns.h"
#include "widgets/HelpKey.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int HelpSymbolPicker = 1004;

} // namespace

TGetSymbol::TGetSymbol(const QStringList& installed,
                       const std::function<bool(const QString&)>& qualifies, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Symbol Selector"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);

    SymbolSets = new QComboBox(this);
    SymbolSets->setToolTip(QStringLiteral("Select a symbol font set"));
    SymbolList = new QListWidget(this);
    SymbolList->setAccessibleName(QStringLiteral("Symbols"));
    SymbolList->setFlow(QListView::TopToBottom);
    SymbolList->setWrapping(true);
    SymbolList->setResizeMode(QListView::Adjust);
    SymbolList->setUniformItemSizes(true);
    SymbolList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SymbolList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SymbolList->setMinimumSize(360, 220);
    for (int i = 0; i < SymbolPicker::EntryCount; ++i) {
        const int code = i + SymbolPicker::FirstCode;
        auto* item = new QListWidgetItem(QString(QChar(char16_t(code))));
        item->setTextAlignment(Qt::AlignCenter);
        // A reader says the code: the glyph a symbol font draws has no name it knows.
        item->setData(Qt::AccessibleTextRole, QStringLiteral("Code %1").arg(code));
        SymbolList->addItem(item);
    }
    Keystroke = new QLabel(this);
    Keystroke->setToolTip(QStringLiteral("This is the keystroke for the current character"));
    // The pending symbol: built in a label editor of its own, never shown.
    WPRichText1 = new TWPRichText(this);
    WPRichText1->hide();
    WPRichText1->SetReadOnly(true);

    CopyCharButton = new QPushButton(QStringLiteral("Ok"), this);
    CopyCharButton->setToolTip(QStringLiteral("Copy the selected symbol to the label"));
    CopyCharButton->setDefault(true);
    OKButton = new QPushButton(QStringLiteral("Cancel"), this);
    OKButton->setAutoDefault(false);
    Helpbutton = new QPushButton(QStringLiteral("&Help"), this);
    HelpKey::Bind(Helpbutton);
    Helpbutton->setAutoDefault(false);
    RptSpeedButton1 = new TRptSpeedButton(this);
    RptSpeedButton1->setText(QStringLiteral("-"));
    RptSpeedButton1->setToolTip(QStringLiteral("Make the display font smaller"));
    RptSpeedButton2 = new TRptSpeedButton(this);
    RptSpeedButton2->setText(QStringLiteral("+"));
    RptSpeedButton2->setToolTip(QStringLiteral("Make the display font larger"));
    PSpeedButton1 = new QToolButton(this);
    PSpeedButton1->setAutoRaise(true);
    PSpeedButton1->setText(QStringLiteral("Size %1").arg(SymbolPicker::DefaultSize));
    PSpeedButton1->setToolTip(QStringLiteral("Set the display font to its default size"));

    auto* top = new QHBoxLayout;
    top->addWidget(SymbolSets, 1);
    top->addWidget(RptSpeedButton1);
    top->addWidget(PSpeedButton1);
    top->addWidget(RptSpeedButton2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Keystroke, 1);
    for (QPushButton* b : {CopyCharButton, OKButton, Helpbutton})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SymbolList, 1);
    layout->addLayout(bottom);

    connect(SymbolSets, &QComboBox::activated, this, [this] { SymbolSetsClick(); });
    connect(SymbolList, &QListWidget::currentRowChanged, this, [this] { SymbolListClick(); });
    connect(SymbolList, &QListWidget::itemDoubleClicked, this, [this] { SymbolListDblClick(); });
    connect(CopyCharButton, &QPushButton::clicked, this, &TGetSymbol::CopyCharButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &TGetSymbol::OkButtonClick);
    connect(RptSpeedButton1, &QToolButton::clicked, this, &TGetSymbol::RptSpeedButton1Click);
    connect(RptSpeedButton2, &QToolButton::clicked, this, &TGetSymbol::RptSpeedButton2Click);
    connect(PSpeedButton1, &QToolButton::clicked, this, &TGetSymbol::PSpeedButton1Click);
    connect(Helpbutton, &QPushButton::clicked, this, &TGetSymbol::HelpbuttonClick);

    // FormCreate: the font list, once.
    if (State.LoadFontsList(installed, qualifies)) {
        SymbolSets->addItems(State.SymbolSets);
        SymbolSets->setCurrentIndex(State.CurrentSet);
        const QSignalBlocker quiet(SymbolList);
        SymbolList->setCurrentRow(0);
    }
    ShowGrid();
    // The columns share the grid's width, known once the dialog is laid out.
    SymbolList->viewport()->installEventFilter(this);
}

TGetSymbol::~TGetSymbol() = default;

QStringList TGetSymbol::OfferedFonts() {
    return SymbolCodes::FontNames() + QFontDatabase::families();
}

bool TGetSymbol::IsOffered(const QString& family) {
    return IsSymbolFontFamily(family) || !SymbolStandIns::Family(family).isEmpty();
}

bool TGetSymbol::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SymbolList->viewport() && event->type() == QEvent::Resize)
        ShowGrid();
    return QDialog::eventFilter(watched, event);
}

int TGetSymbol::Run() {
    if (!HasFonts()) {
        if (OnInform)
            OnInform(QStringLiteral("No Symbol fonts installed"));
        return ResultCancel;
    }
    FormActivate();
    // The grid has the keyboard, so the arrows choose a character at once.
    SymbolList->setFocus(Qt::OtherFocusReason);
    return exec() == ResultOk ? ResultOk : ResultCancel;
}

void TGetSymbol::ShowGrid() {
    // Where the font lacks pictograms, its stand-in draws them, as in the editor.
    const QString standIn = SymbolStandIns::Family(State.GridFontName);
    QFont grid(standIn.isEmpty() ? State.GridFontName : standIn);
    grid.setPointSize(State.GridSize);
    SymbolList->setFont(grid);
    // Columns as wide as the grid's width divided by their number; rows of the font.
    const int width = std::max(1, SymbolList->viewport()->width() / State.GridColumns);
    const int height = QFontMetrics(grid).height() + 4;
    SymbolList->setGridSize(QSize(width, height));
}

void TGetSymbol::FormActivate() {
    ShowGrid();
    SymbolListClick();
}

void TGetSymbol::SymbolSetsClick() {
    // Ok hands over what the grid shows: the current character in this font.
    State.ChooseFont(SymbolSets->currentIndex());
    ShowGrid();
    SymbolListClick();
}

void TGetSymbol::SymbolListClick() {
    State.CurrentEntry = std::max(0, SymbolList->currentRow());
    WPRichText1->SetReadOnly(false);
    WPRichText1->Clear();
    TWPWritingAttr attr = WPRichText1->GetWritingAttr();
    attr.FontNr = WPRichText1->FontIndex(State.GridFontName);
    attr.ColorNr = 0;
    attr.Size = State.GridSize;
    WPRichText1->SetWritingAttr(attr);
    Keystroke->setText(State.Keystroke());
    WPRichText1->InsertText(QString(QChar(char16_t(State.CurrentCode()))));
    WPRichText1->Reformat();
    WPRichText1->SetReadOnly(true);
}

void TGetSymbol::SymbolListDblClick() {
    CopyCharButtonClick();
}

void TGetSymbol::CopyCharButtonClick() {
    WPRichText1->SelectAllText();
    WPRichText1->CopyToClipboard();
    WPRichText1->SetSelLength(0);
    WPRichText1->Reformat();
    done(ResultOk);
}

void TGetSymbol::OkButtonClick() {
    done(ResultCancel);
}

void TGetSymbol::RptSpeedButton1Click() {
    if (State.Smaller()) {
        ShowGrid();
        SymbolListClick();
    }
}

void TGetSymbol::RptSpeedButton2Click() {
    if (State.Larger()) {
        ShowGrid();
        SymbolListClick();
    }
}

void TGetSymbol::PSpeedButton1Click() {
    State.DefaultSizeClick();
    ShowGrid();
    SymbolListClick();
}

void TGetSymbol::HelpbuttonClick() {
    if (OnHelp)
        OnHelp(HelpSymbolPicker);
}
