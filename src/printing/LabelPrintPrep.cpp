#include "LabelPrintPrep.h"

#include "PrintDialog.h"
#include "widgets/HelpKey.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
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

} // namespace

TMiniPage::TMiniPage(TLabelSelection& selection, QWidget* parent)
    : QWidget(parent), m_selection(selection) {
    setToolTip(QStringLiteral("Click here to select/unselect labels to print"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMiniPage::FillLabelRect(int position) {
    const TCellRect& r = m_selection.LabelRects[position];
    update(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
}

void TMiniPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    DrawRectangle(painter, m_selection.SheetRect(), Qt::white);
    for (int p = 0; p < m_selection.PositionCount(); ++p)
        DrawRectangle(painter, m_selection.LabelRects[p],
                      m_selection.LabelSelected[p] ? LightRed : QColor(Qt::white));
}

void TMiniPage::mousePressEvent(QMouseEvent* event) {
    // Any button; the point in the paint box's pixels.
    const QPoint at = event->position().toPoint();
    for (int p : m_selection.Press(at.x(), at.y()))
        FillLabelRect(p);
}

TLabelPrintPrep::TLabelPrintPrep(const TLabelLayoutRecord& layout, int screenPixelsPerInch,
                                 QPrinter* printer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Selection(layout, screenPixelsPerInch), m_printer(printer) {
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

    const auto button = [this](const char* caption, const char* hint) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setMinimumSize(74, 33);
        if (hint)
            b->setToolTip(QString::fromLatin1(hint));
        return b;
    };
    BitBtn1 = button("&Print", "Click to print");
    BitBtn2 =
        button("&Setup", "Click to set up the printer, and select the number of copies to print");
    BitBtn3 = button("&Cancel", "Click to cancel");
    Helpbutton = button("&Help", nullptr);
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
    layoutBox->addLayout(buttons);
    layoutBox->setSizeConstraint(QLayout::SetFixedSize);

    connect(SelectAll, &QToolButton::clicked, this, &TLabelPrintPrep::SelectAllClick);
    connect(Selectnone, &QToolButton::clicked, this, &TLabelPrintPrep::SelectnoneClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TLabelPrintPrep::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TLabelPrintPrep::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TLabelPrintPrep::BitBtn3Click);
    connect(Helpbutton, &QPushButton::clicked, this, &TLabelPrintPrep::HelpbuttonClick);
    setTabOrder(SelectAll, Selectnone);
    setTabOrder(Selectnone, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, Helpbutton);

    // The print dialog's settings: the printer as the program holds it, one copy.
    OnSetup = [this] {
        if (!m_printer)
            return;
        m_printer->setCopyCount(Copies);
        if (RunPrintDialog(*m_printer, this) == QDialog::Accepted)
            Copies = std::max(1, m_printer->copyCount());
        // The job makes its copies as pages; the printer must not repeat them.
        m_printer->setCopyCount(1);
    };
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
        done(ResultPrint);
        return;
    }
    if (OnInform)
        OnInform(QStringLiteral("Need at least one label selected"));
}

void TLabelPrintPrep::BitBtn2Click() {
    if (OnSetup)
        OnSetup();
}

void TLabelPrintPrep::BitBtn3Click() {
    done(ResultCancel);
}

void TLabelPrintPrep::HelpbuttonClick() {
    if (OnHelp)
        OnHelp(HelpLabelSelection);
}
