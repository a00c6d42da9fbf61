#include "BarcodeDialog.h"

#include "base/LengthConversions.h"
#include "labeltext/BarcodeObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Symbology = TLabelBarcode::Symbology;

constexpr Lengths::Extended TwipsPerInch = 1440;
constexpr QSize PreviewSize(320, 160);

double TwipsToMillimetres(int twips) {
    return double(FromThousandths(ToThousandths(twips, TwipsPerInch), Lengths::MillimetresPerInch));
}
int MillimetresToTwips(double millimetres) {
    return int(std::lround(double(
        FromThousandths(ToThousandths(millimetres, Lengths::MillimetresPerInch), TwipsPerInch))));
}

// The symbol drawn into the preview's size, keeping its proportions.
QPixmap Drawn(const TLabelBarcode& barcode, const TBarcodeSymbol& symbol) {
    QImage image(PreviewSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QSizeF twips = symbol.Twips(barcode);
    if (!twips.isEmpty()) {
        const qreal scale =
            std::min(PreviewSize.width() / twips.width(), PreviewSize.height() / twips.height());
        QPainter painter(&image);
        painter.translate((PreviewSize.width() - twips.width() * scale) / 2,
                          (PreviewSize.height() - twips.height() * scale) / 2);
        painter.scale(scale, scale);
        TBarcodeObject::Draw(&painter, QRectF(QPointF(), twips), barcode, symbol,
                             QFont(QStringLiteral("Arial")), Qt::black);
    }
    return QPixmap::fromImage(image);
}

} // namespace

TBarcodeDialog::TBarcodeDialog(const TLabelBarcode& barcode, const QList<TLabelField>& fields,
                               QWidget* parent)
    : QDialog(parent), m_barcode(barcode) {
    setWindowTitle(tr("Barcode"));
    // The barcode's own fields first, with their settings, then those offered of other
    // names: a «Name» typed is the first field of that name.
    for (const TLabelField& field : barcode.Fields() + fields) {
        if (std::none_of(m_fields.cbegin(), m_fields.cend(),
                         [&](const TLabelField& f) { return f.name == field.name; }))
            m_fields.append(field);
    }

    m_symbology = new QComboBox(this);
    for (int i = 0; i < TLabelBarcode::SymbologyCount; ++i)
        m_symbology->addItem(TLabelBarcode::DisplayName(Symbology(i)));
    m_symbology->setCurrentIndex(int(barcode.symbology));
    m_data = new QLineEdit(barcode.Typed(), this);
    m_field = new QComboBox(this);
    for (const TLabelField& field : m_fields)
        m_field->addItem(u'«' + field.name + u'»');
    m_size = new QSpinBox(this);
    m_size->setRange(TLabelBarcode::MinScale, TLabelBarcode::MaxScale);
    m_size->setSuffix(QStringLiteral(" %"));
    m_size->setValue(barcode.scale);
    m_height = new QDoubleSpinBox(this);
    m_height->setRange(0, TwipsToMillimetres(TLabelBarcode::MaxHeight));
    m_height->setDecimals(1);
    m_height->setSuffix(QStringLiteral(" mm"));
    m_height->setSpecialValueText(tr("Standard"));
    m_height->setValue(TwipsToMillimetres(barcode.height));
    m_shownHeight = m_height->value();
    m_quietZone = new QSpinBox(this);
    m_quietZone->setRange(-1, TLabelBarcode::MaxQuietZone);
    m_quietZone->setSpecialValueText(tr("Standard"));
    m_quietZone->setSuffix(tr(" modules"));
    m_quietZone->setValue(barcode.quietZone);
    m_level = new QComboBox(this);
    m_level->addItems({tr("L (7%)"), tr("M (15%)"), tr("Q (25%)"), tr("H (30%)")});
    m_level->setCurrentIndex(barcode.level);
    m_text = new QCheckBox(tr("Show the &human-readable text"), this);
    m_text->setChecked(barcode.showText);
    m_insert = new QPushButton(tr("&Insert"), this);
    m_insert->setAutoDefault(false);
    m_insert->setEnabled(!m_fields.isEmpty());
    m_preview = new QLabel(this);
    m_preview->setFixedSize(PreviewSize);
    m_problem = new QLabel(this);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(tr("&Type:"), m_symbology);
    form->addRow(tr("&Data:"), m_data);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(m_field, 1);
    fieldRow->addWidget(m_insert);
    form->addRow(tr("&Field:"), fieldRow);
    form->addRow(tr("&Size:"), m_size);
    form->addRow(tr("Bar &height:"), m_height);
    form->addRow(tr("&Quiet zone:"), m_quietZone);
    form->addRow(tr("&Error correction:"), m_level);
    form->addRow(QString(), m_text);
    m_symbology->setAccessibleName(tr("Type"));
    m_data->setAccessibleName(tr("Data"));
    m_field->setAccessibleName(tr("Field"));
    m_size->setAccessibleName(tr("Size"));
    m_height->setAccessibleName(tr("Bar height"));
    m_quietZone->setAccessibleName(tr("Quiet zone"));
    m_level->setAccessibleName(tr("Error correction"));
    m_preview->setAccessibleName(tr("Preview"));

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    layout->addWidget(m_problem);
    layout->addWidget(m_buttons);

    connect(m_symbology, &QComboBox::currentIndexChanged, this, &TBarcodeDialog::Update);
    connect(m_data, &QLineEdit::textChanged, this, &TBarcodeDialog::Update);
    connect(m_insert, &QPushButton::clicked, this, &TBarcodeDialog::InsertField);
    connect(m_size, &QSpinBox::valueChanged, this, &TBarcodeDialog::Update);
    connect(m_height, &QDoubleSpinBox::valueChanged, this, &TBarcodeDialog::Update);
    connect(m_quietZone, &QSpinBox::valueChanged, this, &TBarcodeDialog::Update);
    connect(m_level, &QComboBox::currentIndexChanged, this, &TBarcodeDialog::Update);
    connect(m_text, &QCheckBox::toggled, this, &TBarcodeDialog::Update);
    Update();
}

TLabelBarcode TBarcodeDialog::Barcode() const {
    TLabelBarcode barcode = m_barcode;
    barcode.symbology =
        Symbology(std::clamp(m_symbology->currentIndex(), 0, TLabelBarcode::SymbologyCount - 1));
    barcode.data = TLabelBarcode::Parse(m_data->text(), m_fields);
    barcode.scale = m_size->value();
    // The height as it was unless changed: millimetres to a tenth do not hold every twip.
    barcode.height = m_height->value() == m_shownHeight ? m_barcode.height
                                                        : MillimetresToTwips(m_height->value());
    barcode.quietZone = m_quietZone->value();
    barcode.level = std::clamp(m_level->currentIndex(), 0, 3);
    barcode.showText = m_text->isChecked();
    // What the instruction can hold, as it will read back.
    return TLabelBarcode::FromInstruction(barcode.Instruction()).value_or(barcode);
}

void TBarcodeDialog::InsertField() {
    const int index = m_field->currentIndex();
    if (index >= 0 && index < m_fields.size())
        m_data->insert(u'«' + m_fields[index].name + u'»');
    m_data->setFocus();
}

void TBarcodeDialog::Update() {
    const TLabelBarcode barcode = Barcode();
    m_level->setEnabled(barcode.symbology == Symbology::Qr);
    m_height->setEnabled(!barcode.TwoDimensional());
    m_text->setEnabled(!barcode.TwoDimensional());
    const bool filled = !barcode.Fields().isEmpty();
    TBarcodeSymbol symbol = TBarcodeSymbol::Make(barcode, barcode.Shown());
    QString problem = symbol.error;
    bool usable = symbol.Valid();
    if (filled && !usable) {
        // The fields' values are known only when merging, which checks each record.
        problem = tr("The fields are filled in for each record when merging.");
        usable = true;
        const QString sample = TBarcodeObject::SampleData(barcode.symbology);
        symbol = TBarcodeSymbol::Make(barcode, sample);
    }
    m_problem->setText(problem);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(usable);
    m_preview->setPixmap(Drawn(barcode, symbol));
}

std::optional<TLabelBarcode> TBarcodeDialog::Ask(QWidget* parent, const TLabelBarcode& barcode,
                                                 const QList<TLabelField>& fields) {
    TBarcodeDialog dialog(barcode, fields, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Barcode();
}
