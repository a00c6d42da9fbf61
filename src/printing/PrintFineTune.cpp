#include "PrintFineTune.h"

#include "DialogParts.h"
#include "SpinButton.h"
#include "widgets/HelpKey.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int HelpPrinterFineTuning = 1003;

} // namespace

TPrintFineTune::TPrintFineTune(const TPrinterCorrections& values, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Printer Fine-Tuning"));
    setFont(DialogParts::DialogFont(8));
    // FormCreate: the working copies.
    TopMarginNudgeValue = values.TopMarginNudge;
    LeftMarginNudgeValue = values.LeftMarginNudge;
    VerticalSpacingValue = values.VerticalSpacing;
    HorizontalSpacingValue = values.HorizontalSpacing;

    TSpinButton** spinners[4] = {&TopMarginSpinner, &LeftMarginSpinner, &VerticalSpacingSpinner,
                                 &HorizontalSpacingSpinner};
    QLabel** labels[4] = {&lTopMarginNudge, &LLeftMarginNudge, &LVerticalSpacing,
                          &LHorizontalSpacing};
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    for (int box = 0; box < 4; ++box) {
        const FineTune::TBoxTexts& texts = FineTune::Boxes[box];
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::Box);
        frame->setMinimumSize(222, 135);
        QLabel* title = DialogParts::TitleStrip(QString::fromLatin1(texts.Title), frame, palette());

        auto* spinner = new TSpinButton(frame);
        spinner->setToolTip(QString::fromLatin1(texts.Tip).replace(u'\r', u'\n'));
        spinner->setAccessibleName(QString::fromLatin1(texts.Title));
        auto* value = new QLabel(frame);
        value->setFont(DialogParts::DialogFont(12, true));
        QPalette black = value->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        value->setPalette(black);
        auto* explanation = new QLabel(QString::fromLatin1(texts.Explanation), frame);
        explanation->setWordWrap(true);
        explanation->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

        auto* stepping = new QHBoxLayout;
        stepping->addWidget(spinner);
        stepping->addSpacing(8);
        stepping->addWidget(value, 1);
        auto* column = new QVBoxLayout(frame);
        column->setContentsMargins(1, 1, 1, 6);
        column->addWidget(title);
        auto* inner = new QVBoxLayout;
        inner->setContentsMargins(8, 6, 8, 0);
        inner->addLayout(stepping);
        inner->addStretch(1);
        inner->addWidget(explanation);
        column->addLayout(inner, 1);
        grid->addWidget(frame, box / 2, box % 2);
        *spinners[box] = spinner;
        *labels[box] = value;
    }

    connect(TopMarginSpinner, &TSpinButton::OnDownClick, this,
            &TPrintFineTune::TopMarginSpinnerDownClick);
    connect(TopMarginSpinner, &TSpinButton::OnUpClick, this,
            &TPrintFineTune::TopMarginSpinnerUpClick);
    connect(LeftMarginSpinner, &TSpinButton::OnDownClick, this,
            &TPrintFineTune::LeftMarginSpinnerDownClick);
    connect(LeftMarginSpinner, &TSpinButton::OnUpClick, this,
            &TPrintFineTune::LeftMarginSpinnerUpClick);
    connect(VerticalSpacingSpinner, &TSpinButton::OnDownClick, this,
            &TPrintFineTune::VerticalSpacingSpinnerDownClick);
    connect(VerticalSpacingSpinner, &TSpinButton::OnUpClick, this,
            &TPrintFineTune::VerticalSpacingSpinnerUpClick);
    connect(HorizontalSpacingSpinner, &TSpinButton::OnDownClick, this,
            &TPrintFineTune::HorizontalSpacingSpinnerDownClick);
    connect(HorizontalSpacingSpinner, &TSpinButton::OnUpClick, this,
            &TPrintFineTune::HorizontalSpacingSpinnerUpClick);

    const auto button = [this](const char* caption, const char* hint) {
        return DialogParts::DialogButton(caption, hint, this);
    };
    OKButton = button("Ok", "Click to save changes");
    Cancelbutton = button("Cancel", "Click to cancel changes");
    DefaultButton = button("Default", "Click to revert to defaults (no adjustments)");
    Helpbutton = button("Help", nullptr);
    HelpKey::Bind(Helpbutton);
    // Enter is Ok; Escape is Cancel (QDialog's reject).
    OKButton->setDefault(true);
    for (QPushButton* other : {Cancelbutton, DefaultButton, Helpbutton})
        other->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &TPrintFineTune::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DefaultButton, &QPushButton::clicked, this, &TPrintFineTune::DefaultButtonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TPrintFineTune::HelpbuttonClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {OKButton, Cancelbutton, DefaultButton, Helpbutton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The focus order: the four arrow pairs, then the buttons.
    setTabOrder(TopMarginSpinner, LeftMarginSpinner);
    setTabOrder(LeftMarginSpinner, VerticalSpacingSpinner);
    setTabOrder(VerticalSpacingSpinner, HorizontalSpacingSpinner);
    setTabOrder(HorizontalSpacingSpinner, OKButton);
    setTabOrder(OKButton, Cancelbutton);
    setTabOrder(Cancelbutton, DefaultButton);
    setTabOrder(DefaultButton, Helpbutton);
    // FormActivate.
    ShowValues();
}

TPrinterCorrections TPrintFineTune::Values() const {
    return {TopMarginNudgeValue, LeftMarginNudgeValue, VerticalSpacingValue,
            HorizontalSpacingValue};
}

void TPrintFineTune::ShowValues() {
    lTopMarginNudge->setText(FineTune::NudgeText(TopMarginNudgeValue));
    LLeftMarginNudge->setText(FineTune::NudgeText(LeftMarginNudgeValue));
    LVerticalSpacing->setText(FineTune::NudgeText(VerticalSpacingValue));
    LHorizontalSpacing->setText(FineTune::NudgeText(HorizontalSpacingValue));
}

void TPrintFineTune::TopMarginSpinnerDownClick() {
    TopMarginNudgeValue = FineTune::DownArrow(TopMarginNudgeValue);
    ShowValues();
}

void TPrintFineTune::TopMarginSpinnerUpClick() {
    TopMarginNudgeValue = FineTune::UpArrow(TopMarginNudgeValue);
    ShowValues();
}

void TPrintFineTune::LeftMarginSpinnerDownClick() {
    LeftMarginNudgeValue = FineTune::DownArrow(LeftMarginNudgeValue);
    ShowValues();
}

void TPrintFineTune::LeftMarginSpinnerUpClick() {
    LeftMarginNudgeValue = FineTune::UpArrow(LeftMarginNudgeValue);
    ShowValues();
}

void TPrintFineTune::VerticalSpacingSpinnerDownClick() {
    VerticalSpacingValue = FineTune::DownArrow(VerticalSpacingValue);
    ShowValues();
}

void TPrintFineTune::VerticalSpacingSpinnerUpClick() {
    VerticalSpacingValue = FineTune::UpArrow(VerticalSpacingValue);
    ShowValues();
}

void TPrintFineTune::HorizontalSpacingSpinnerDownClick() {
    HorizontalSpacingValue = FineTune::DownArrow(HorizontalSpacingValue);
    ShowValues();
}

void TPrintFineTune::HorizontalSpacingSpinnerUpClick() {
    HorizontalSpacingValue = FineTune::UpArrow(HorizontalSpacingValue);
    ShowValues();
}

void TPrintFineTune::OKButtonClick() {
    done(QDialog::Accepted);
}

void TPrintFineTune::DefaultButtonClick() {
    TopMarginNudgeValue = 0;
    LeftMarginNudgeValue = 0;
    VerticalSpacingValue = 0;
    HorizontalSpacingValue = 0;
    ShowValues();
}

void TPrintFineTune::HelpbuttonClick() {
    if (OnHelp)
        OnHelp(HelpPrinterFineTuning);
}
