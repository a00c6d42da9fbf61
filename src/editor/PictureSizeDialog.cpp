/*
 * Keeps the picture's size in twips in m_shown and shows it in two spin boxes in the given unit. A
 * value typed in one box goes through Changed, which sets m_shown and then the other box. The
 * boxes hold rounded values, so the result is read from m_shown and not from them.
 */
#include "PictureSizeDialog.h"

#include "base/LengthConversions.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Passes through whole thousandths, since the unit conversion takes an integer.
double InUnit(double twips, TLengthUnit unit) {
    return CustomLayout::InUnit(std::int32_t(std::lround(TwipsToThousandths(twips))), unit);
}

double Twips(double value, TLengthUnit unit) {
    return ThousandthsToTwips(CustomLayout::ToThousandths(value, unit));
}

} // namespace

// The aspect is taken once from the size passed in, so repeated edits cannot make it drift; a
// height of 0 gives 1 instead of a division by zero.
TPictureSizeDialog::TPictureSizeDialog(QSizeF shown, TLengthUnit unit, QWidget* parent)
    : QDialog(parent), m_shown(shown),
      m_aspect(shown.height() > 0 ? shown.width() / shown.height() : 1), m_unit(unit) {
    setWindowTitle(tr("Picture Size"));
    m_width = new QDoubleSpinBox(this);
    m_height = new QDoubleSpinBox(this);
    for (QDoubleSpinBox* box : {m_width, m_height}) {
        box->setDecimals(CustomLayout::Decimals(unit));
        box->setRange(InUnit(Smallest, unit), InUnit(Largest, unit));
        box->setSuffix(CustomLayout::UnitSuffix(unit));
        box->setSingleStep(unit == TLengthUnit::Inches ? 0.1 : 1);
    }
    auto* form = new QFormLayout;
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("&Height:"), m_height);
    m_width->setAccessibleName(tr("Width"));
    m_height->setAccessibleName(tr("Height"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Filling the boxes leaves m_shown alone, so accepting without a change returns the size
    // exactly as it was passed in.
    Show();
    connect(m_width, &QDoubleSpinBox::valueChanged, this, [this] { Changed(true); });
    connect(m_height, &QDoubleSpinBox::valueChanged, this, [this] { Changed(false); });
}

void TPictureSizeDialog::Changed(bool width) {
    // The side typed sets the other, within the sizes a picture takes.
    if (width) {
        const double w = Twips(m_width->value(), m_unit);
        // With an aspect of 2, a width of 2880 gives a height of 1440. At the limits the aspect
        // gives way: with 100, a width of 1000 gives 14.4 and not 10.
        m_shown = QSizeF(w, std::clamp(w / m_aspect, Smallest, Largest));
    } else {
        const double h = Twips(m_height->value(), m_unit);
        m_shown = QSizeF(std::clamp(h * m_aspect, Smallest, Largest), h);
    }
    // Without the blockers, setting the other box would call Changed for that side and recompute
    // the typed one from a rounded value.
    const QSignalBlocker widthQuiet(m_width);
    const QSignalBlocker heightQuiet(m_height);
    (width ? m_height : m_width)
        ->setValue(InUnit(width ? m_shown.height() : m_shown.width(), m_unit));
}

void TPictureSizeDialog::Show() {
    const QSignalBlocker widthQuiet(m_width);
    const QSignalBlocker heightQuiet(m_height);
    m_width->setValue(InUnit(m_shown.width(), m_unit));
    m_height->setValue(InUnit(m_shown.height(), m_unit));
}

std::optional<QSizeF> TPictureSizeDialog::Ask(QWidget* parent, QSizeF shown, TLengthUnit unit) {
    TPictureSizeDialog dialog(shown, unit, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Shown();
}
