#pragma once

#include "PrinterCorrections.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;
class TSpinButton;

// "Printer Fine-Tuning": the four printer corrections, stepped a thousandth of an inch
// at a time with arrow pairs or typed in a field beside them, for the printer chosen
// in the dialog, for it alone or for all printers. Working copies until Ok.
class TPrintFineTune : public QDialog {
    Q_OBJECT

public:
    // For tuning's printer, with its values.
    explicit TPrintFineTune(const TFineTuning& tuning, QWidget* parent = nullptr);
    // The program-wide values, without a choice of printer.
    explicit TPrintFineTune(const TPrinterCorrections& values, QWidget* parent = nullptr);

    // The working copies; the values to keep once the dialog closed with Ok.
    TPrinterCorrections Values() const;
    // What the dialog hands back with Ok: the printer, the values and their scope.
    TFineTuning Result() const;

    // Runs the dialog's Help button.
    std::function<void(int contextNumber)> OnHelp;

    int TopMarginNudgeValue = 0;
    int LeftMarginNudgeValue = 0;
    int VerticalSpacingValue = 0;
    int HorizontalSpacingValue = 0;

    void ShowValues();

    TSpinButton* TopMarginSpinner = nullptr;
    TSpinButton* LeftMarginSpinner = nullptr;
    TSpinButton* VerticalSpacingSpinner = nullptr;
    TSpinButton* HorizontalSpacingSpinner = nullptr;
    QLabel* lTopMarginNudge = nullptr;
    QLabel* LLeftMarginNudge = nullptr;
    QLabel* LVerticalSpacing = nullptr;
    QLabel* LHorizontalSpacing = nullptr;
    // The values as numbers, typed or shown: whole thousandths from -500 to 500.
    QLineEdit* TopMarginNudgeEdit = nullptr;
    QLineEdit* LeftMarginNudgeEdit = nullptr;
    QLineEdit* VerticalSpacingEdit = nullptr;
    QLineEdit* HorizontalSpacingEdit = nullptr;
    // The printer the values are for; the values' scope.
    QComboBox* PrinterChoice = nullptr;
    QRadioButton* ThisPrinterOnly = nullptr;
    QRadioButton* AllPrinters = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* DefaultButton = nullptr;
    QPushButton* Helpbutton = nullptr;

    // The arrows: down increases, up decreases.
    void TopMarginSpinnerDownClick();
    void TopMarginSpinnerUpClick();
    void LeftMarginSpinnerDownClick();
    void LeftMarginSpinnerUpClick();
    void VerticalSpacingSpinnerDownClick();
    void VerticalSpacingSpinnerUpClick();
    void HorizontalSpacingSpinnerDownClick();
    void HorizontalSpacingSpinnerUpClick();

private:
    // Another printer chosen: its values and scope are shown.
    void PrinterChosen(int index);
    void ShowScope(int index);
    void SetWorkingCopies(const TPrinterCorrections& values);
    // A value typed in one of the fields becomes its working copy.
    void ValueTyped(int& value, const QString& text);

    void OKButtonClick();
    void DefaultButtonClick();
    void HelpbuttonClick();

    TFineTuning m_tuning;
};
