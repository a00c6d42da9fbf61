#pragma once

#include <QString>

class QPrinter;
class QWidget;

// Qt's print dialog on the program's printer, as every print command shows it:
// printer choice and copies, no printing to a file and no page ranges, modal to its
// window. The result is the dialog's (QDialog::Accepted for Print). acceptCaption,
// when given, replaces the caption of Qt's Print button.
int RunPrintDialog(QPrinter& printer, QWidget* parent, const QString& acceptCaption = {});
