#include "PrinterSetup.h"

#include "DialogParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TPrinterSetup::TPrinterSetup(const QStringList& printers, const QString& current, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Setup"));
    setFont(DialogParts::DialogFont(8));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    PrinterList = new QComboBox(this);
    PrinterList->addItems(printers);
    PrinterList->setCurrentIndex(std::max(0, int(printers.indexOf(current))));
    form->addRow(QStringLiteral("&Printer:"), PrinterList);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    PaperButton = DialogParts::DialogButton("P&aper...", "Choose the paper and orientation", this);
    OKButton = DialogParts::DialogButton("OK", nullptr, this);
    CancelButton = DialogParts::DialogButton("Cancel", nullptr, this);
    OKButton->setDefault(true);
    buttons->addWidget(PaperButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    const bool any = !printers.isEmpty();
    PaperButton->setEnabled(any);
    OKButton->setEnabled(any);
    connect(PaperButton, &QPushButton::clicked, this, [this] {
        if (OnPageSetup)
            OnPageSetup(PrinterName());
    });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString TPrinterSetup::PrinterName() const {
    return PrinterList->currentText();
}
