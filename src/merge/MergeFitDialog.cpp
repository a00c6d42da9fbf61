/*
 * Builds a dialog that shows a ready-made report of overflowing labels and turns the user's answer
 * into a choice and a smallest text size. Each button, and each way of dismissing the dialog, goes
 * through one function that records the choice and then closes. The choice starts as going back,
 * so a dialog that was never answered reads as a refusal. The size is read from the spin box on
 * request.
 */
#include "merge/MergeFitDialog.h"

#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

TMergeFitDialog::TMergeFitDialog(const QString& report, double smallestPoints, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Labels That Do Not Fit"));

    Report = new QPlainTextEdit(report, this);
    Report->setReadOnly(true);
    Report->setAccessibleName(QStringLiteral("Labels that do not fit"));
    // Room for a few lines of the report at a readable width; long reports scroll.
    const QFontMetrics metrics = Report->fontMetrics();
    Report->setMinimumSize(metrics.averageCharWidth() * 60, metrics.lineSpacing() * 6);
    auto* reportLabel = new QLabel(QStringLiteral("&Labels whose text does not fit:"), this);
    reportLabel->setBuddy(Report);

    Smallest = new QDoubleSpinBox(this);
    Smallest->setDecimals(1);
    Smallest->setSingleStep(SmallestStep);
    Smallest->setRange(1.0, 72.0);
    Smallest->setSuffix(QStringLiteral(" pt"));
    // Zero or a negative size means none was given, so 6 pt is shown. The range is set first
    // because the spin box clamps to it: 80 becomes 72.
    Smallest->setValue(smallestPoints > 0 ? smallestPoints : DefaultSmallest);
    Smallest->setAccessibleName(QStringLiteral("Smallest text size"));
    auto* smallestLabel = new QLabel(QStringLiteral("Shrink the text no smaller &than"), this);
    smallestLabel->setBuddy(Smallest);
    auto* smallestRow = new QHBoxLayout;
    smallestRow->addWidget(smallestLabel);
    smallestRow->addWidget(Smallest);
    smallestRow->addStretch(1);

    ShrinkButton = new QPushButton(QStringLiteral("&Shrink to Fit"), this);
    ShrinkButton->setToolTip(
        QStringLiteral("Click to make the text of these labels smaller until it fits"));
    CutOffButton = new QPushButton(QStringLiteral("Print &Cut Off"), this);
    CutOffButton->setToolTip(
        QStringLiteral("Click to print these labels as the page shows them, cut off"));
    GoBackButton = new QPushButton(QStringLiteral("&Go Back"), this);
    GoBackButton->setToolTip(QStringLiteral("Click to go back to the choices of the merge"));
    ShrinkButton->setDefault(true);
    // Dialog buttons are auto-default unless told otherwise, and would take over as default on
    // gaining focus.
    CutOffButton->setAutoDefault(false);
    GoBackButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {ShrinkButton, CutOffButton, GoBackButton})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reportLabel);
    layout->addWidget(Report, 1);
    layout->addLayout(smallestRow);
    layout->addLayout(buttons);

    connect(ShrinkButton, &QPushButton::clicked, this, [this] { Choose(TChoice::Shrink); });
    connect(CutOffButton, &QPushButton::clicked, this, [this] { Choose(TChoice::CutOff); });
    connect(GoBackButton, &QPushButton::clicked, this, [this] { Choose(TChoice::GoBack); });
    setTabOrder(Report, Smallest);
    setTabOrder(Smallest, ShrinkButton);
    setTabOrder(ShrinkButton, CutOffButton);
    setTabOrder(CutOffButton, GoBackButton);
    ShrinkButton->setFocus();
}

double TMergeFitDialog::SmallestPoints() const {
    // The box accepts typed tenths, so the value is rounded to the nearest half: 6.3 / 0.5 = 12.6,
    // rounded to 13, gives 6.5.
    return std::round(Smallest->value() / SmallestStep) * SmallestStep;
}

// Closing the window also arrives here, not just Escape.
void TMergeFitDialog::reject() {
    Choose(TChoice::GoBack);
}

void TMergeFitDialog::Choose(TChoice choice) {
    // Stored before closing, since handlers of the closing signals may ask for the choice.
    Chosen = choice;
    // The base class is named explicitly: the override calls back into this function and would
    // recurse without end.
    if (choice == TChoice::GoBack)
        QDialog::reject();
    else
        accept();
}
