#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QPushButton;

// "Print Setup": which printer the program prints on, and that printer's paper and
// orientation through the page set-up dialog. With printers but no default printer,
// this is where the user names the one to print on.
class TPrinterSetup : public QDialog {
    Q_OBJECT

public:
    // printers: the installed printers; current: the one shown first.
    TPrinterSetup(const QStringList& printers, const QString& current, QWidget* parent = nullptr);

    // The printer chosen in the list; empty when there is none.
    QString PrinterName() const;

    // Runs the page set-up dialog for the printer chosen in the list.
    std::function<void(const QString& printer)> OnPageSetup;

    QComboBox* PrinterList = nullptr;
    QPushButton* PaperButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
