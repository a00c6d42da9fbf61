#include "DefaultFontDialog.h"

#include "editor/WPRichText.h"
#include "fonts/InstalledFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TDefaultFontDialog::TDefaultFontDialog(const TDefaultFont& font, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Default Editor Font"));

    // The families as the toolbar lists them: each once, under the name other programs
    // know, never with a foundry tag that would end up in the labels' RTF.
    NameBox = new QComboBox(this);
    NameBox->setEditable(true);
    NameBox->setInsertPolicy(QComboBox::NoInsert);
    NameBox->addItems(InstalledFonts::FontFamilies());
    const int listed = NameBox->findText(font.Name, Qt::MatchFixedString);
    if (listed >= 0)
        NameBox->setCurrentIndex(listed);
    NameBox->setEditText(listed >= 0 ? NameBox->itemText(listed)
                                     : font.Name); // kept if not installed
    NameBox->lineEdit()->setAccessibleName(QStringLiteral("Font"));
    SizeBox = new QSpinBox(this);
    SizeBox->setRange(1, 1638);
    SizeBox->setSuffix(QStringLiteral(" pt"));
    SizeBox->setValue(font.Size);

    BoldBox = new QCheckBox(QStringLiteral("&Bold"), this);
    ItalicBox = new QCheckBox(QStringLiteral("&Italic"), this);
    UnderlineBox = new QCheckBox(QStringLiteral("&Underline"), this);
    StrikeoutBox = new QCheckBox(QStringLiteral("S&trikeout"), this);
    BoldBox->setChecked(font.Bold);
    ItalicBox->setChecked(font.Italic);
    UnderlineBox->setChecked(font.Underline);
    StrikeoutBox->setChecked(font.Strikeout);

    ColorBox = new QComboBox(this);
    const auto& colours = WPColor::Standard();
    const auto& names = WPColor::StandardNames();
    int current = -1;
    for (int i = 0; i < WPColor::StandardCount; ++i) {
        ColorBox->addItem(WPColor::Swatch(colours[i]), QString::fromLatin1(names[i]),
                          uint(WPColor::ToWindows(colours[i])));
        if (WPColor::ToWindows(colours[i]) == std::uint32_t(font.Color))
            current = i;
    }
    if (current < 0) {
        // A colour set by hand in the settings file is offered as it is.
        ColorBox->addItem(WPColor::Swatch(WPColor::FromWindows(std::uint32_t(font.Color))),
                          QStringLiteral("Custom"), uint(font.Color));
        current = ColorBox->count() - 1;
    }
    ColorBox->setCurrentIndex(current);

    Preview = new QLabel(QStringLiteral("AaBbYyZz 0123"), this);
    Preview->setAlignment(Qt::AlignCenter);
    Preview->setMinimumHeight(60);
    Preview->setFrameShape(QFrame::StyledPanel);
    Preview->setAutoFillBackground(true);
    QPalette white = Preview->palette();
    white.setColor(QPalette::Window, Qt::white);
    Preview->setPalette(white);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Font:"), NameBox);
    form->addRow(QStringLiteral("Si&ze:"), SizeBox);
    form->addRow(QStringLiteral("C&olour:"), ColorBox);
    auto* styles = new QGroupBox(QStringLiteral("Style"), this);
    auto* styleRows = new QVBoxLayout(styles);
    for (QCheckBox* box : {BoldBox, ItalicBox, UnderlineBox, StrikeoutBox})
        styleRows->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(styles);
    layout->addWidget(new QLabel(QStringLiteral("Sample:"), this));
    layout->addWidget(Preview);
    layout->addWidget(buttons);

    connect(NameBox, &QComboBox::editTextChanged, this, &TDefaultFontDialog::UpdatePreview);
    connect(SizeBox, &QSpinBox::valueChanged, this, &TDefaultFontDialog::UpdatePreview);
    connect(ColorBox, &QComboBox::currentIndexChanged, this, &TDefaultFontDialog::UpdatePreview);
    for (QCheckBox* box : {BoldBox, ItalicBox, UnderlineBox, StrikeoutBox})
        connect(box, &QCheckBox::toggled, this, &TDefaultFontDialog::UpdatePreview);
    UpdatePreview();
}

TDefaultFont TDefaultFontDialog::Font() const {
    TDefaultFont font;
    font.Name = NameBox->currentText().trimmed();
    font.Size = SizeBox->value();
    font.Bold = BoldBox->isChecked();
    font.Italic = ItalicBox->isChecked();
    font.Underline = UnderlineBox->isChecked();
    font.Strikeout = StrikeoutBox->isChecked();
    font.Color = int(ColorBox->currentData().toUInt());
    return font;
}

void TDefaultFontDialog::UpdatePreview() {
    const TDefaultFont chosen = Font();
    QFont font(InstalledFonts::DrawnFamily(chosen.Name));
    font.setPointSize(chosen.Size);
    font.setBold(chosen.Bold);
    font.setItalic(chosen.Italic);
    font.setUnderline(chosen.Underline);
    font.setStrikeOut(chosen.Strikeout);
    Preview->setFont(font);
    QPalette palette = Preview->palette();
    palette.setColor(QPalette::WindowText, WPColor::FromWindows(std::uint32_t(chosen.Color)));
    Preview->setPalette(palette);
}
