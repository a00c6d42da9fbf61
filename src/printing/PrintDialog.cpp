/*
 * Sets up Qt's print dialog on the caller's printer, runs it and returns its result.
 */
#include "PrintDialog.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>

int RunPrintDialog(QPrinter& printer, QWidget* parent, const QString& acceptCaption) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setWindowModality(Qt::WindowModal);
    // Reaches into Qt's own widgets; where the platform shows its native dialog there may be no
    // button box, and the caption stays.
    if (!acceptCaption.isEmpty())
        for (auto* buttons : dialog.findChildren<QDialogButtonBox*>())
            if (QPushButton* accept = buttons->button(QDialogButtonBox::Ok))
                accept->setText(acceptCaption);
    return dialog.exec();
}
