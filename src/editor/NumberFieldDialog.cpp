/*
 * Edits a copy of a field: the constructor fills one box for each setting from it, and Field()
 * puts the boxes' values back over that copy. A change in one of the boxes runs ShowSample, which
 * builds the field anew through Field(), so the sample and the result of Ask come from the same
 * code.
 */
#include "NumberFieldDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Spin boxes hold ints; a number read from a file may lie beyond them.
int Clamped(qint64 value) {
    // Both bounds fit an int, so the cast loses nothing: 5000000000 becomes 999999999.
    return int(std::clamp<qint64>(value, -999999999, 999999999));
}

} // namespace

TNumberFieldDialog::TNumberFieldDialog(const TLabelField& field, QWidget* parent)
    : QDialog(parent), m_field(field) {
    // Whatever kind of field is passed in, a number comes out, and a field without a name gets one
    // here, since no box asks for it.
    m_field.kind = TLabelField::Kind::Number;
    if (m_field.name.isEmpty())
        m_field.name = QStringLiteral("Number");
    setWindowTitle(tr("Number"));

    m_start = new QSpinBox(this);
    m_start->setRange(-999999999, 999999999);
    m_start->setValue(Clamped(m_field.start));
    m_step = new QSpinBox(this);
    m_step->setRange(-999999, 999999);
    // The box's own range is narrower than Clamped's: a step of 5000000 is cut to 999999 here, and
    // that is what Field() then returns.
    m_step->setValue(Clamped(m_field.step));
    m_digits = new QSpinBox(this);
    m_digits->setRange(1, TLabelField::MaxDigits);
    m_digits->setValue(m_field.digits);
    m_before = new QLineEdit(m_field.before, this);
    m_after = new QLineEdit(m_field.after, this);
    // The field keeps its texts in quotes: quotes cannot be part of them.
    for (QLineEdit* edit : {m_before, m_after})
        edit->setMaxLength(64);
    m_sample = new QLabel(this);
    // The texts before and after are free input; as rich text, a "<b>" typed there would vanish
    // from the sample.
    m_sample->setTextFormat(Qt::PlainText);

    auto* form = new QFormLayout;
    form->addRow(tr("&Start at:"), m_start);
    form->addRow(tr("S&tep:"), m_step);
    form->addRow(tr("&Digits:"), m_digits);
    form->addRow(tr("Text &before:"), m_before);
    form->addRow(tr("Text &after:"), m_after);
    form->addRow(tr("Sample:"), m_sample);
    m_start->setAccessibleName(tr("Start at"));
    m_step->setAccessibleName(tr("Step"));
    m_digits->setAccessibleName(tr("Digits"));
    m_before->setAccessibleName(tr("Text before"));
    m_after->setAccessibleName(tr("Text after"));
    m_sample->setAccessibleName(tr("Sample"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Connected only now that the boxes exist and are filled: ShowSample reads all of them, so an
    // earlier signal would reach pointers not yet set. The call below shows the first sample,
    // which no signal brings.
    connect(m_start, &QSpinBox::valueChanged, this, &TNumberFieldDialog::ShowSample);
    connect(m_step, &QSpinBox::valueChanged, this, &TNumberFieldDialog::ShowSample);
    connect(m_digits, &QSpinBox::valueChanged, this, &TNumberFieldDialog::ShowSample);
    connect(m_before, &QLineEdit::textChanged, this, &TNumberFieldDialog::ShowSample);
    connect(m_after, &QLineEdit::textChanged, this, &TNumberFieldDialog::ShowSample);
    ShowSample();
}

TLabelField TNumberFieldDialog::Field() const {
    TLabelField field = m_field;
    field.start = m_start->value();
    field.step = m_step->value();
    field.digits = m_digits->value();
    field.before = m_before->text();
    field.after = m_after->text();
    // What the field's instruction can hold, as it will read back.
    return TLabelField::FromInstruction(field.Instruction()).value_or(field);
}

void TNumberFieldDialog::ShowSample() {
    const TLabelField field = Field();
    // One arg() call with three texts replaces the markers in a single pass; chained calls would
    // also replace a "%2" typed in the text before.
    m_sample->setText(
        QStringLiteral("%1, %2, %3 ...").arg(field.Number(0), field.Number(1), field.Number(2)));
}

std::optional<TLabelField> TNumberFieldDialog::Ask(QWidget* parent, const TLabelField& field) {
    TNumberFieldDialog dialog(field, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Field();
}
