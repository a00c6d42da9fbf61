/*
 * Lets the user adjust four print offsets, by arrows or by typing, for one printer or for all of
 * them. Four int members hold the working copies; an arrow click, a typed number, another printer
 * or Default writes them and then calls ShowValues, which brings the labels and fields in line.
 * The constructor loads the copies, builds the four boxes in one loop and connects the spinners
 * after it. Nothing is saved here: Result hands out the values together with the printer and the
 * scope.
 */
#include "PrintFineTune.h"

#include "DialogParts.h"
#include "SpinButton.h"
#include "widgets/HelpKey.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QValidator>

#include <cstdlib>

namespace {

constexpr int HelpPrinterFineTuning = 1003;

// Whole numbers within the arrows' limits, as typed: "" and "-" on the way to one;
// any other text, or a number beyond the limits, is refused as it is typed. Left
// unfinished, the field shows its value again.
class TNudgeValidator : public QValidator {
public:
    // Keeps a reference, not a copy, so that fixup restores the value as it is at that moment. The
    // int must therefore outlive the field's use of the validator; here it is a member of the
    // dialog.
    TNudgeValidator(const int& value, QObject* parent) : QValidator(parent), m_value(value) {}

    State validate(QString& input, int&) const override {
        // Intermediate lets the user go on typing but does not count as finished, which is what
        // makes the line edit call fixup on Enter or when it loses the focus.
        if (input.isEmpty() || input == QLatin1String("-"))
            return Intermediate;
        // At most three digits, so the conversion below cannot overflow: "-12" matches, while
        // "0012" and "+5" do not.
        static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,3}$"));
        if (!number.match(input).hasMatch())
            return Invalid;
        return std::abs(input.toInt()) <= FineTune::Limit ? Acceptable : Invalid;
    }
    void fixup(QString& input) const override { input = QString::number(m_value); }

private:
    const int& m_value;
};

} // namespace

namespace {

// Wraps one set of values as a full tuning, so that both constructors share one path. The lambda
// holds its own copy of the values and answers the same for any printer name; the other members
// keep their defaults.
TFineTuning ProgramWide(const TPrinterCorrections& values) {
    TFineTuning tuning;
    tuning.ValuesFor = [values](const QString&) { return values; };
    return tuning;
}

} // namespace

TPrintFineTune::TPrintFineTune(const TPrinterCorrections& values, QWidget* parent)
    : TPrintFineTune(ProgramWide(values), parent) {}

// The window hints ask for a title bar without a close button, which leaves the buttons and Escape
// as the ways out. The working copies come from ValuesFor when it is set, otherwise from the
// tuning's own Values.
TPrintFineTune::TPrintFineTune(const TFineTuning& tuning, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_tuning(tuning) {
    setWindowTitle(QStringLiteral("Printer Fine-Tuning"));
    setFont(DialogParts::DialogFont(8));
    // FormCreate: the working copies.
    SetWorkingCopies(m_tuning.ValuesFor ? m_tuning.ValuesFor(m_tuning.Printer) : m_tuning.Values);

    // The printer the values are for, and whether they are its own.
    PrinterChoice = new QComboBox(this);
    PrinterChoice->addItems(m_tuning.Printers);
    // A printer missing from the list gives -1, which leaves the box without a selection;
    // ShowScope handles that index. This runs before the signal is connected, because
    // PrinterChosen uses the scope buttons, labels and fields created further down.
    PrinterChoice->setCurrentIndex(int(m_tuning.Printers.indexOf(m_tuning.Printer)));
    PrinterChoice->setEnabled(!m_tuning.Printers.isEmpty());
    PrinterChoice->setToolTip(QStringLiteral("The printer these values are for"));
    auto* printerLabel = new QLabel(QStringLiteral("&Printer:"), this);
    printerLabel->setBuddy(PrinterChoice);
    ThisPrinterOnly = new QRadioButton(QStringLiteral("these values for this printer only"), this);
    AllPrinters = new QRadioButton(QStringLiteral("for all printers"), this);
    auto* scope = new QButtonGroup(this);
    scope->addButton(ThisPrinterOnly);
    scope->addButton(AllPrinters);
    ShowScope(PrinterChoice->currentIndex());
    connect(PrinterChoice, &QComboBox::currentIndexChanged, this, &TPrintFineTune::PrinterChosen);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(printerLabel);
    printerRow->addWidget(PrinterChoice, 1);
    printerRow->addSpacing(12);
    printerRow->addWidget(ThisPrinterOnly);
    printerRow->addWidget(AllPrinters);

    // These four tables run in parallel with FineTune::Boxes: one index picks the texts, the
    // widgets and the working copy of a box. Reordering just one of them would put a value under
    // the wrong title.
    TSpinButton** spinners[4] = {&TopMarginSpinner, &LeftMarginSpinner, &VerticalSpacingSpinner,
                                 &HorizontalSpacingSpinner};
    QLabel** labels[4] = {&lTopMarginNudge, &LLeftMarginNudge, &LVerticalSpacing,
                          &LHorizontalSpacing};
    QLineEdit** fields[4] = {&TopMarginNudgeEdit, &LeftMarginNudgeEdit, &VerticalSpacingEdit,
                             &HorizontalSpacingEdit};
    int* workingCopies[4] = {&TopMarginNudgeValue, &LeftMarginNudgeValue, &VerticalSpacingValue,
                             &HorizontalSpacingValue};
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    for (int box = 0; box < 4; ++box) {
        const FineTune::TBoxTexts& texts = FineTune::Boxes[box];
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::Box);
        frame->setMinimumSize(222, 135);
        QLabel* title = DialogParts::TitleStrip(QString::fromLatin1(texts.Title), frame, palette());

        auto* spinner = new TSpinButton(frame);
        // The tip texts break their lines with a carriage return, which is turned into the line
        // feed a tool tip needs.
        spinner->setToolTip(QString::fromLatin1(texts.Tip).replace(u'\r', u'\n'));
        spinner->setAccessibleName(QString::fromLatin1(texts.Title));
        auto* field = new QLineEdit(frame);
        field->setValidator(new TNudgeValidator(*workingCopies[box], field));
        field->setAlignment(Qt::AlignRight);
        // Measured with one digit more than the validator admits, so that "-500" does not fill the
        // field to its edge.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("-5000")) + 12);
        field->setToolTip(QStringLiteral("Type the value in thousandths of an inch, from -500 "
                                         "(up) to 500 (down)"));
        field->setAccessibleName(QString::fromLatin1(texts.Title) +
                                 QStringLiteral(" in thousandths of an inch"));
        // textEdited comes only from the user's typing, not from setText, so ShowValues can
        // rewrite a field without ending up in ValueTyped again. The lambda captures the address
        // of the working copy, not the loop's variable.
        connect(
            field, &QLineEdit::textEdited, this,
            [this, value = workingCopies[box]](const QString& text) { ValueTyped(*value, text); });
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
        stepping->addWidget(field);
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
        // Two boxes to a row: box 2, the vertical spacing, lands in row 1, column 0. The pointers
        // are then handed to the members through the tables.
        grid->addWidget(frame, box / 2, box % 2);
        *spinners[box] = spinner;
        *labels[box] = value;
        *fields[box] = field;
    }

    // The spinner members are set only by the loop above, so these connections have to follow it.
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
    // Push buttons in a dialog are auto-default unless told otherwise, and the one with the focus
    // would then take Enter away from Ok.
    for (QPushButton* other : {Cancelbutton, DefaultButton, Helpbutton})
        other->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &TPrintFineTune::OKButtonClick);
    // Needs no undoing: the edits live only in this dialog's working copies.
    connect(Cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DefaultButton, &QPushButton::clicked, this, &TPrintFineTune::DefaultButtonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TPrintFineTune::HelpbuttonClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {OKButton, Cancelbutton, DefaultButton, Helpbutton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(printerRow);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    // Holds the dialog at its layout's preferred size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The focus order: the printer and the scope, the four arrow pairs, each with its
    // field, then the buttons.
    setTabOrder(PrinterChoice, ThisPrinterOnly);
    // Each call places its second widget right after its first, so the calls form a chain. A new
    // widget needs a call from its predecessor and one to its successor.
    setTabOrder(ThisPrinterOnly, AllPrinters);
    setTabOrder(AllPrinters, TopMarginSpinner);
    setTabOrder(TopMarginSpinner, TopMarginNudgeEdit);
    setTabOrder(TopMarginNudgeEdit, LeftMarginSpinner);
    setTabOrder(LeftMarginSpinner, LeftMarginNudgeEdit);
    setTabOrder(LeftMarginNudgeEdit, VerticalSpacingSpinner);
    setTabOrder(VerticalSpacingSpinner, VerticalSpacingEdit);
    setTabOrder(VerticalSpacingEdit, HorizontalSpacingSpinner);
    setTabOrder(HorizontalSpacingSpinner, HorizontalSpacingEdit);
    setTabOrder(HorizontalSpacingEdit, OKButton);
    setTabOrder(OKButton, Cancelbutton);
    setTabOrder(Cancelbutton, DefaultButton);
    setTabOrder(DefaultButton, Helpbutton);
    // FormActivate.
    ShowValues();
}

// Filled by position, and all four are plain numbers, so a swapped pair would still compile.
TPrinterCorrections TPrintFineTune::Values() const {
    return {TopMarginNudgeValue, LeftMarginNudgeValue, VerticalSpacingValue,
            HorizontalSpacingValue};
}

// Starts from a copy of the tuning received, so that what the dialog does not edit passes through
// unchanged. Without a selected printer the name is empty, and the disabled button keeps the scope
// from being one printer's.
TFineTuning TPrintFineTune::Result() const {
    TFineTuning result = m_tuning;
    result.Printer = PrinterChoice->currentText();
    result.Values = Values();
    result.ThisPrinterOnly = ThisPrinterOnly->isEnabled() && ThisPrinterOnly->isChecked();
    return result;
}

void TPrintFineTune::SetWorkingCopies(const TPrinterCorrections& values) {
    TopMarginNudgeValue = values.TopMarginNudge;
    LeftMarginNudgeValue = values.LeftMarginNudge;
    VerticalSpacingValue = values.VerticalSpacing;
    HorizontalSpacingValue = values.HorizontalSpacing;
}

void TPrintFineTune::ShowScope(int index) {
    // A printer with values of its own starts on them; without a printer the values
    // can only be everyone's.
    const bool own = index >= 0 && m_tuning.HasOwnValues &&
                     m_tuning.HasOwnValues(PrinterChoice->itemText(index));
    // Both buttons are set because they form an exclusive group: clearing the checked one has no
    // effect by itself, and it is checking the other that clears it.
    ThisPrinterOnly->setEnabled(index >= 0);
    ThisPrinterOnly->setChecked(own);
    AllPrinters->setChecked(!own);
}

// Replaces the working copies with the new printer's values, so unsaved edits made for the
// previous printer are dropped. Without ValuesFor the current numbers stay and only the scope
// changes.
void TPrintFineTune::PrinterChosen(int index) {
    ShowScope(index);
    if (m_tuning.ValuesFor)
        SetWorkingCopies(m_tuning.ValuesFor(PrinterChoice->itemText(index)));
    ShowValues();
}

void TPrintFineTune::ShowValues() {
    lTopMarginNudge->setText(FineTune::NudgeText(TopMarginNudgeValue));
    LLeftMarginNudge->setText(FineTune::NudgeText(LeftMarginNudgeValue));
    LVerticalSpacing->setText(FineTune::NudgeText(VerticalSpacingValue));
    LHorizontalSpacing->setText(FineTune::NudgeText(HorizontalSpacingValue));
    const std::pair<QLineEdit*, int> shown[4] = {{TopMarginNudgeEdit, TopMarginNudgeValue},
                                                 {LeftMarginNudgeEdit, LeftMarginNudgeValue},
                                                 {VerticalSpacingEdit, VerticalSpacingValue},
                                                 {HorizontalSpacingEdit, HorizontalSpacingValue}};
    for (const auto& [field, value] : shown) {
        // A field that reads as its value already ("05", "-0" as typed) stays as typed.
        bool number = false;
        // The test of number matters when the value is 0: an empty field also converts to 0 and
        // would pass for a match, though it should read "0".
        if (field->text().toInt(&number) != value || !number)
            field->setText(QString::number(value));
    }
}

// Expects value to be one of the working copies, since ShowValues reads those. Typing "-", then
// "-1", then "-12" leaves the value alone at first, then sets -1 and -12. Returning early on the
// lone "-" also keeps ShowValues from overwriting it mid-typing.
void TPrintFineTune::ValueTyped(int& value, const QString& text) {
    bool number = false;
    const int typed = text.toInt(&number);
    // The validator lets through only numbers within the limits, or a start of one.
    if (!number)
        return;
    value = typed;
    ShowValues();
}

// The eight arrow handlers share this shape: FineTune works out the new number, and it must be
// stored before ShowValues, which reads the working copies.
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

// ShowValues goes over all four fields, so a lone "-" left in any of them turns back into that
// field's number on an arrow click.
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

// There is nothing to collect from the fields, as each typed number went into its working copy at
// once.
void TPrintFineTune::OKButtonClick() {
    done(QDialog::Accepted);
}

// Clears the corrections but leaves the printer and the scope as chosen. Like any other edit, it
// can still be cancelled.
void TPrintFineTune::DefaultButtonClick() {
    TopMarginNudgeValue = 0;
    LeftMarginNudgeValue = 0;
    VerticalSpacingValue = 0;
    HorizontalSpacingValue = 0;
    ShowValues();
}

void TPrintFineTune::HelpbuttonClick() {
    // Calling an empty std::function would throw, so without a handler the button does nothing.
    if (OnHelp)
        OnHelp(HelpPrinterFineTuning);
}
