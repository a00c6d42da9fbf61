/*
 * Runs a dialog that turns four scale readings, the top and left edges of two printed labels, into
 * printer fine-tuning values. The constructor builds the reading boxes, the result lines and the
 * buttons, and connects each box to ShowValues. From there a change runs through Values, which
 * passes Readings, the labels' places and the current corrections to the Alignment calculation,
 * and the results go back into the labels. The boxes hold the only state that changes, and the
 * dialog saves nothing itself: Ok and Cancel just accept or reject it.
 */
#include "AlignmentReadings.h"

#include "DialogParts.h"
#include "widgets/HelpKey.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Numbered on from the older dialogs' topics 1001..1004, leaving room between.
constexpr int HelpAlignmentReadings = 1010;

// The four boxes are the first label's top and left edges, then the second label's;
// each title begins with the label's name.
struct TReadingTexts {
    const char* Edge;
    const char* Explanation;
};

// Indexed by box % 2, so the top edge must come first, as it does in the constructor's list of
// boxes.
const TReadingTexts ReadingBoxes[2] = {
    {"top edge",
     "Where the label's top edge crosses the scale down its left side (+ below the line)."},
    {"left edge",
     "Where the label's left edge crosses the scale along its top (+ right of the line)."},
};

// "Column 1, row 2": a label's name at the start of a title.
QString Capitalised(const QString& name) {
    // Only the first letter changes, and an empty name stays empty.
    return name.left(1).toUpper() + name.mid(1);
}

} // namespace

TAlignmentReadings::TAlignmentReadings(const TLabelLayoutRecord& layout,
                                       const Alignment::TScalePlaces& places,
                                       const TPrinterCorrections& current, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Places(places),
      Current(current) {
    setWindowTitle(QStringLiteral("Alignment Readings"));
    setFont(DialogParts::DialogFont(8));

    // Pointers to the members, so that the loop can fill them in. The arrays labels and used
    // follow this same order, and a change to one must be made in all three.
    QSpinBox** boxes[4] = {&FirstTopBox, &FirstLeftBox, &SecondTopBox, &SecondLeftBox};
    const Alignment::TLabelPlace* labels[4] = {&places.First, &places.First, &places.Second,
                                               &places.Second};
    // The second label's readings count only where it lies in another row (column).
    const bool used[4] = {true, true, Alignment::MeasuresVertical(places),
                          Alignment::MeasuresHorizontal(places)};
    auto* readings = new QGridLayout;
    readings->setSpacing(12);
    for (int box = 0; box < 4; ++box) {
        // The remainder picks the edge and box / 2 the label: box 3 is the second label's left
        // edge, in row 1, column 1 of the grid.
        const TReadingTexts& texts = ReadingBoxes[box % 2];
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::Box);
        frame->setMinimumSize(222, 110);
        auto* spin = new QSpinBox(frame);
        spin->setRange(-Alignment::Reach, Alignment::Reach);
        spin->setFont(DialogParts::DialogFont(12, true));
        spin->setToolTip(
            QStringLiteral("The reading on the sheet's scale, -%1 to %1").arg(Alignment::Reach));
        auto* explanation = new QLabel(QString::fromLatin1(texts.Explanation), frame);
        explanation->setWordWrap(true);
        explanation->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        auto* column = new QVBoxLayout(frame);
        column->setContentsMargins(1, 1, 1, 6);
        const QString title = QStringLiteral("%1: %2").arg(
            Capitalised(Alignment::PlaceName(*labels[box])), QString::fromLatin1(texts.Edge));
        column->addWidget(DialogParts::TitleStrip(title, frame, palette()));
        // The title is painted in a strip of its own, so the spin box needs it again as its name
        // for screen readers.
        spin->setAccessibleName(title);
        spin->setAccessibleDescription(explanation->text());
        auto* inner = new QVBoxLayout;
        inner->setContentsMargins(8, 6, 8, 0);
        // The unit beside the box rather than in it, so that selecting the box's text
        // and typing replaces the whole number.
        auto* reading = new QHBoxLayout;
        reading->addWidget(spin);
        reading->addWidget(new QLabel(QStringLiteral("/1000\""), frame));
        reading->addStretch(1);
        inner->addLayout(reading);
        inner->addStretch(1);
        inner->addWidget(explanation);
        column->addLayout(inner, 1);
        readings->addWidget(frame, box / 2, box % 2);
        *boxes[box] = spin;
        // Disabling the frame also disables the box in it. The box then stays at 0, its starting
        // value, which Readings still passes on.
        frame->setEnabled(used[box]);
        // Every keystroke shows its values at once.
        connect(spin, &QSpinBox::valueChanged, this, &TAlignmentReadings::ShowValues);
    }

    // The values the readings give, under the fine-tuning dialog's names.
    auto* results = new QFrame(this);
    results->setFrameShape(QFrame::Box);
    auto* resultsColumn = new QVBoxLayout(results);
    resultsColumn->setContentsMargins(1, 1, 1, 6);
    resultsColumn->addWidget(DialogParts::TitleStrip(
        QStringLiteral("Printer fine-tuning from the readings"), results, palette()));
    auto* values = new QGridLayout;
    values->setContentsMargins(8, 6, 8, 0);
    values->setHorizontalSpacing(16);
    // In the order of FineTune::Boxes, whose titles are taken by the same index. Results 2 and 3,
    // the spacings, also match used[2] and used[3], which tell whether they can be measured.
    QLabel** shown[4] = {&LTopMarginNudge, &LLeftMarginNudge, &LVerticalSpacing,
                         &LHorizontalSpacing};
    for (int box = 0; box < 4; ++box) {
        QString title = QString::fromLatin1(FineTune::Boxes[box].Title);
        // The note tells why the spacing is kept: with five rows, both labels were chosen in the
        // same row; with one row, there is no vertical spacing to measure.
        if (box == 2 && !used[box])
            title += layout.NumberDown > 1 ? QStringLiteral(" (same row: kept)")
                                           : QStringLiteral(" (one row: kept)");
        if (box == 3 && !used[box])
            title += layout.NumberAcross > 1 ? QStringLiteral(" (same column: kept)")
                                             : QStringLiteral(" (one column: kept)");
        auto* name = new QLabel(title, results);
        auto* value = new QLabel(results);
        value->setFont(DialogParts::DialogFont(12, true));
        QPalette black = value->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        value->setPalette(black);
        values->addWidget(name, box, 0);
        values->addWidget(value, box, 1);
        *shown[box] = value;
    }
    values->setColumnStretch(1, 1);
    resultsColumn->addLayout(values);

    const auto button = [this](const char* caption, const char* hint) {
        return DialogParts::DialogButton(caption, hint, this);
    };
    OKButton = button("Ok", "Click to save these values as the printer fine-tuning");
    Cancelbutton = button("Cancel", "Click to keep the fine-tuning as it is");
    Helpbutton = button("Help", nullptr);
    HelpKey::Bind(Helpbutton);
    // Enter is Ok, also from a reading box; Escape is Cancel (QDialog's reject).
    OKButton->setDefault(true);
    // In a dialog, push buttons are auto-default, so one that has the focus would take Enter away
    // from Ok.
    for (QPushButton* other : {Cancelbutton, Helpbutton})
        other->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Helpbutton, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp(HelpAlignmentReadings);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {OKButton, Cancelbutton, Helpbutton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layoutColumn = new QVBoxLayout(this);
    layoutColumn->addLayout(readings, 1);
    layoutColumn->addWidget(results);
    layoutColumn->addLayout(buttons);
    // The dialog keeps to the size its contents ask for and cannot be resized by the user.
    layoutColumn->setSizeConstraint(QLayout::SetFixedSize);

    // The focus order: the four readings in the order the sheet is read, then the
    // buttons.
    setTabOrder(FirstTopBox, FirstLeftBox);
    setTabOrder(FirstLeftBox, SecondTopBox);
    setTabOrder(SecondTopBox, SecondLeftBox);
    setTabOrder(SecondLeftBox, OKButton);
    setTabOrder(OKButton, Cancelbutton);
    setTabOrder(Cancelbutton, Helpbutton);
    FirstTopBox->setFocus();
    // No box has changed yet, so without this call the results would start blank. It must come
    // after the result labels are made, as must any value set in a box, because the boxes are
    // connected before those labels exist.
    ShowValues();
}

// The values are matched by position, so their order must be that of the fields in TEdgeReadings.
Alignment::TEdgeReadings TAlignmentReadings::Readings() const {
    return {FirstTopBox->value(), FirstLeftBox->value(), SecondTopBox->value(),
            SecondLeftBox->value()};
}

// Calculated afresh from Current each time, so keystrokes do not add up: typing 12 gives a result
// for 1 and then one for 12, which replaces it.
TPrinterCorrections TAlignmentReadings::Values() const {
    return Alignment::CorrectionsFromReadings(Readings(), Places, Current);
}

void TAlignmentReadings::ShowValues() {
    const TPrinterCorrections values = Values();
    LTopMarginNudge->setText(FineTune::NudgeText(values.TopMarginNudge));
    LLeftMarginNudge->setText(FineTune::NudgeText(values.LeftMarginNudge));
    LVerticalSpacing->setText(FineTune::NudgeText(values.VerticalSpacing));
    LHorizontalSpacing->setText(FineTune::NudgeText(values.HorizontalSpacing));
}
