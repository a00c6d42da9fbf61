#pragma once

#include "PrinterCorrections.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TSpinButton;

// "Printer Fine-Tuning": the four printer corrections, stepped a thousandth of an inch
// at a time with arrow pairs or typed in a field beside them. Working copies until Ok.
class TPrintFineTune : public QDialog {
    Q_OBJECT

public:
    explicit TPrintFineTune(const TPrinterCorrections& values, QWidget* parent = nullptr);

    // The working copies; the program-wide values once the dialog closed with Ok.
    TPrinterCorrections Values() const;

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
    // A value typed in one of the fields becomes its working copy.
    void ValueTyped(int& value, const QString& text);

    void OKButtonClick();
    void DefaultButtonClick();
    void HelpbuttonClick();
};
