#include "LabelPrintPrep.h"

#include "PrintDialog.h"
#include "ProgramPrinter.h"
#include "widgets/HelpKey.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int HelpLabelSelection = 1002;
const QColor LightRed(255, 128, 128);

// The platform rectangle from (x1, y1) to (x2, y2): its outline covers x1..x2-1 and
// y1..y2-1, its inside is filled.
void DrawRectangle(QPainter& painter, const TCellRect& r, const QColor& fill) {
    if (r.Right - r.Left < 1 || r.Bottom - r.Top < 1)
        return;
    painter.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), fill);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 2, r.Bottom - 2)));
}

// The inside of a label, within its outline.
QRect Inside(const TCellRect& r) {
    return QRect(QPoint(r.Left + 1, r.Top + 1), QPoint(r.Right - 2, r.Bottom - 2));
}

// A dog-ear in the label's top right corner, a third of its smaller side at most.
void DrawTextMark(QPainter& painter, const TCellRect& r) {
    const QRect inside = Inside(r);
    const int size = std::min({6, inside.width() / 3, inside.height() / 3});
    if (size < 2)
        return;
    const QPoint corner = inside.topRight();
    painter.setPen(Qt::NoPen);
    painter.setBrush(TMiniPage::TextMark);
    painter.drawPolygon(QPolygon({corner, corner - QPoint(size, 0), corner + QPoint(0, size)}));
}

} // namespace

TMiniPage::TMiniPage(TLabelSelection& selection, QWidget* parent)
    : QWidget(parent), m_selection(selection) {
    setToolTip(QStringLiteral("Click here to select/unselect labels to print"));
    setAccessibleName(QStringLiteral("Labels to print"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    DescribeCurrent();
}

bool TMiniPage::NumbersShown() const {
    const QString widest = QString::number(m_selection.PositionCount());
    const QFontMetrics metrics = fontMetrics();
    return m_selection.NumbersFit(
        QSize(metrics.horizontalAdvance(widest), metrics.tightBoundingRect(widest).height()));
}

void TMiniPage::DescribeCurrent() {
    const int p = m_selection.Current;
    const int count = m_selection.PositionCount();
    if (p < 0 || p >= count)
        return;
    setAccessibleDescription(
        QStringLiteral("Label %1 of %2, %3%4")
            .arg(p + 1)
            .arg(count)
            .arg(m_selection.Used[p]            ? QStringLiteral("used")
                 : m_selection.LabelSelected[p] ? QStringLiteral("to print")
                                                : QStringLiteral("not to print"),
                 m_selection.HoldsText[p] ? QStringLiteral(", holds text") : QString()));
}

void TMiniPage::FillLabelRect(int position) {
    const TCellRect& r = m_selection.LabelRects[position];
    update(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
}

void TMiniPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    DrawRectangle(painter, m_selection.SheetRect(), Qt::white);
    const bool numbered = NumbersShown();
    for (int p = 0; p < m_selection.PositionCount(); ++p) {
        const TCellRect& r = m_selection.LabelRects[p];
        DrawRectangle(painter, r,
                      m_selection.Used[p]            ? UsedFill
                      : m_selection.LabelSelected[p] ? LightRed
                                                     : QColor(Qt::white));
        if (m_selection.HoldsText[p])
            DrawTextMark(painter, r);
        if (numbered) {
            painter.setPen(Qt::black);
            painter.setClipRect(Inside(r));
            painter.drawText(Inside(r), Qt::AlignCenter, QString::number(p + 1));
            painter.setClipping(false);
        }
    }
    const int current = m_selection.Current;
    if (hasFocus() && current >= 0 && current < m_selection.PositionCount()) {
        // Two pixels wide over the outline, to be seen on small labels too.
        const TCellRect& r = m_selection.LabelRects[current];
        painter.setPen(QPen(palette().color(QPalette::Highlight), 0));
        painter.setBrush(Qt::NoBrush);
        for (int inset = 0; inset < 2; ++inset)
            if (r.Right - r.Left - 2 * inset >= 2 && r.Bottom - r.Top - 2 * inset >= 2)
                painter.drawRect(QRect(QPoint(r.Left + inset, r.Top + inset),
                                       QPoint(r.Right - 2 - inset, r.Bottom - 2 - inset)));
    }
}

void TMiniPage::mousePressEvent(QMouseEvent* event) {
    // Any button; the point in the paint box's pixels.
    const QPoint at = event->position().toPoint();
    const QList<int> changed = m_selection.Press(at.x(), at.y());
    if (!changed.isEmpty()) {
        // The keyboard goes on from the label pressed.
        FillLabelRect(m_selection.Current);
        m_selection.Current = changed.first();
        DescribeCurrent();
    }
    for (int p : changed)
        FillLabelRect(p);
    if (!changed.isEmpty())
        emit Changed();
}

void TMiniPage::keyPressEvent(QKeyEvent* event) {
    const int before = m_selection.Current;
    switch (event->key()) {
    case Qt::Key_Left:
        m_selection.MoveCurrent(-1, 0);
        break;
    case Qt::Key_Right:
        m_selection.MoveCurrent(1, 0);
        break;
    case Qt::Key_Up:
        m_selection.MoveCurrent(0, -1);
        break;
    case Qt::Key_Down:
        m_selection.MoveCurrent(0, 1);
        break;
    case Qt::Key_Space:
        m_selection.ToggleCurrent();
        break;
    default:
        // Enter and Escape go on to the dialog's buttons.
        QWidget::keyPressEvent(event);
        return;
    }
    FillLabelRect(before);
    FillLabelRect(m_selection.Current);
    DescribeCurrent();
    if (event->key() == Qt::Key_Space)
        emit Changed();
}

void TMiniPage::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The selection may have been given after the mini page was made.
    DescribeCurrent();
    FillLabelRect(m_selection.Current);
}

void TMiniPage::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    FillLabelRect(m_selection.Current);
}

TLabelPrintPrep::TLabelPrintPrep(const TLabelLayoutRecord& layout, int screenPixelsPerInch,
                                 QPrinter* printer, TLabelsPrintCommand command, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Selection(layout, screenPixelsPerInch), m_printer(printer), m_command(command) {
    setWindowTitle(QStringLiteral("Labels Print"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);

    PagePanel = new QWidget(this);
    PagePanel->setFixedSize(Selection.PanelSize());
    PageLabel = new QLabel(QStringLiteral(" Select Labels To Print"), PagePanel);
    PageLabel->setAlignment(Qt::AlignCenter);
    QFont bold = font();
    bold.setBold(true);
    PageLabel->setFont(bold);
    PageLabel->setFixedHeight(Selection.StripHeight(TLabelSelection::TitleHeight));
    PageLabel->setAutoFillBackground(true);
    QPalette strip = PageLabel->palette();
    strip.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    strip.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    PageLabel->setPalette(strip);
    PaintBox1 = new TMiniPage(Selection, PagePanel);

    auto* bottom = new QWidget(PagePanel);
    bottom->setFixedHeight(Selection.StripHeight(TLabelSelection::ButtonStripHeight));
    const auto flat = [bottom](const char* caption, const char* hint) {
        auto* button = new QToolButton(bottom);
        button->setText(QString::fromLatin1(caption));
        button->setToolTip(QString::fromLatin1(hint));
        button->setAutoRaise(true);
        button->setMinimumWidth(60);
        return button;
    };
    SelectAll = flat("&All", "Click to select all labels");
    Selectnone = flat("&None", "Click to select no labels");
    auto* choices = new QHBoxLayout(bottom);
    choices->addStretch(1);
    choices->addWidget(SelectAll);
    choices->addWidget(Selectnone);
    choices->addStretch(1);
    auto* panel = new QVBoxLayout(PagePanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(PageLabel);
    panel->addWidget(PaintBox1, 1);
    panel->addWidget(bottom);

    const auto button = [this](const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setMinimumSize(74, 33);
        if (!hint.isEmpty())
            b->setToolTip(hint);
        return b;
    };
    BitBtn1 = button(TLabelSelection::MainCaption(command), TLabelSelection::MainHint(command));
    BitBtn2 = button(
        QStringLiteral("&Setup"),
        QStringLiteral("Click to set up the printer, and select the number of copies to print"));
    BitBtn3 = button(QStringLiteral("&Cancel"), QStringLiteral("Click to cancel"));
    Helpbutton = button(QStringLiteral("&Help"), {});
    PrintSettings = new QLabel(this);
    PrintSettings->setAlignment(Qt::AlignCenter);

    // A sheet put back in the drawer after a few labels: its used positions.
    StartAtLabel = new QSpinBox(this);
    StartAtLabel->setRange(1, std::max(1, Selection.PositionCount()));
    StartAtLabel->setToolTip(
        QStringLiteral("The first free label of the sheet: the labels before it are used"));
    auto* startLabel = new QLabel(QStringLiteral("S&tart at label"), this);
    startLabel->setBuddy(StartAtLabel);
    MarkUsed = new QCheckBox(QStringLiteral("Labels already &used on this sheet"), this);
    MarkUsed->setToolTip(
        QStringLiteral("Click labels on the sheet to mark them used or free; nothing prints on "
                       "a used label"));
    NewSheetButton = new QPushButton(QStringLiteral("Ne&w sheet"), this);
    NewSheetButton->setToolTip(QStringLiteral("Click to print on a sheet with no label used"));
    NewSheetButton->setAutoDefault(false);
    UsedMessage = new QLabel(this);
    UsedMessage->setWordWrap(true);
    UsedMessage->setAlignment(Qt::AlignCenter);
    // No wider than the sheet's panel and the buttons need.
    UsedMessage->setMaximumWidth(std::max(PagePanel->width(), 4 * 80));
    auto* sheetUse = new QHBoxLayout;
    sheetUse->addStretch(1);
    sheetUse->addWidget(startLabel);
    sheetUse->addWidget(StartAtLabel);
    sheetUse->addSpacing(8);
    sheetUse->addWidget(MarkUsed);
    sheetUse->addSpacing(8);
    sheetUse->addWidget(NewSheetButton);
    sheetUse->addStretch(1);
    connect(StartAtLabel, &QSpinBox::valueChanged, this, [this](int label) {
        Selection.StartAt(label);
        ShowSheetUse();
    });
    connect(PaintBox1, &TMiniPage::Changed, this, &TLabelPrintPrep::ShowSheetUse);
    connect(MarkUsed, &QCheckBox::toggled, this,
            [this](bool marking) { Selection.MarkingUsed = marking; });
    connect(NewSheetButton, &QPushButton::clicked, this, [this] {
        Selection.NewSheet();
        ShowSheetUse();
    });
    HelpKey::Bind(Helpbutton);
    BitBtn1->setDefault(true);
    for (QPushButton* other : {BitBtn2, BitBtn3, Helpbutton})
        other->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, Helpbutton})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* layoutBox = new QVBoxLayout(this);
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(PagePanel);
    centred->addStretch(1);
    layoutBox->addLayout(centred);
    layoutBox->addLayout(sheetUse);
    layoutBox->addWidget(UsedMessage, 0, Qt::AlignHCenter);
    layoutBox->addWidget(PrintSettings);
    layoutBox->addLayout(buttons);
    layoutBox->setSizeConstraint(QLayout::SetFixedSize);

    connect(SelectAll, &QToolButton::clicked, this, &TLabelPrintPrep::SelectAllClick);
    connect(Selectnone, &QToolButton::clicked, this, &TLabelPrintPrep::SelectnoneClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TLabelPrintPrep::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TLabelPrintPrep::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TLabelPrintPrep::BitBtn3Click);
    connect(Helpbutton, &QPushButton::clicked, this, &TLabelPrintPrep::HelpbuttonClick);
    setTabOrder(PaintBox1, SelectAll);
    setTabOrder(SelectAll, Selectnone);
    setTabOrder(Selectnone, StartAtLabel);
    setTabOrder(StartAtLabel, MarkUsed);
    setTabOrder(MarkUsed, NewSheetButton);
    setTabOrder(NewSheetButton, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, Helpbutton);

    // The print dialog's settings: the printer as the program holds it, one copy.
    OnSetup = [this] {
        if (!m_printer)
            return;
        m_printer->setCopyCount(Copies);
        // It chooses and prints nothing itself.
        if (RunPrintDialog(*m_printer, this, QStringLiteral("OK")) == QDialog::Accepted)
            Copies = std::max(1, m_printer->copyCount());
        // The job makes its copies as pages; the printer must not repeat them.
        m_printer->setCopyCount(1);
    };
    ShowPrintSettings();
    ShowSheetUse();
    // The keyboard starts on the mini page.
    PaintBox1->setFocus();
}

void TLabelPrintPrep::ShowPrintSettings() {
    // An export goes to a file, not to the printer.
    const bool printed = m_printer && m_command != TLabelsPrintCommand::Export;
    QString paper;
    if (printed) {
        const QPageLayout page = m_printer->pageLayout();
        paper = page.pageSize().name();
        if (page.orientation() == QPageLayout::Landscape)
            paper += QStringLiteral(", landscape");
    }
    PrintSettings->setText(TLabelSelection::PrintSettingsText(
        printed ? m_printer->printerName() : QString(), paper, Copies));
}

void TLabelPrintPrep::ShowSheetUse() {
    {
        const QSignalBlocker quiet(StartAtLabel);
        StartAtLabel->setValue(Selection.FirstFree());
    }
    const QString message = Selection.UsedTextMessage();
    UsedMessage->setText(message);
    UsedMessage->setVisible(!message.isEmpty());
    PaintBox1->update();
}

void TLabelPrintPrep::OfferLayoutPaper() {
    // Only a print puts the labels on paper; a preview shows the printer's paper as it is.
    if (!m_printer || m_command != TLabelsPrintCommand::Print || !OnConfirm)
        return;
    const QString question = PaperQuestion(m_printer->pageLayout(), Selection.Layout());
    if (!question.isEmpty() && OnConfirm(question))
        UseLayoutPaper(*m_printer, Selection.Layout());
    ShowPrintSettings();
}

void TLabelPrintPrep::SelectAllClick() {
    Selection.SelectAll(true);
    PaintBox1->update();
}

void TLabelPrintPrep::SelectnoneClick() {
    Selection.SelectAll(false);
    PaintBox1->update();
}

void TLabelPrintPrep::BitBtn1Click() {
    if (Selection.AnyChecked()) {
        OfferLayoutPaper();
        done(ResultPrint);
        return;
    }
    if (OnInform)
        OnInform(QStringLiteral("Need at least one label selected"));
}

void TLabelPrintPrep::BitBtn2Click() {
    if (OnSetup)
        OnSetup();
    ShowPrintSettings();
}

void TLabelPrintPrep::BitBtn3Click() {
    done(ResultCancel);
}

void TLabelPrintPrep::HelpbuttonClick() {
    if (OnHelp)
        OnHelp(HelpLabelSelection);
}
