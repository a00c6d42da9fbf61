#pragma once

#include "LabelSelection.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QPrinter;
class QPushButton;
class QToolButton;

// The mini page of the "Labels Print" dialog: the sheet with every label, light red
// when chosen; a press changes the labels under it.
class TMiniPage : public QWidget {
    Q_OBJECT

public:
    TMiniPage(TLabelSelection& selection, QWidget* parent);

    // Draws one label in its state, at once.
    void FillLabelRect(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TLabelSelection& m_selection;
};

// "Labels Print": choose the labels to print on a picture of the sheet, and the
// printer and copies; Print closes it with 99 when at least one label is chosen.
class TLabelPrintPrep : public QDialog {
    Q_OBJECT

public:
    static constexpr int ResultPrint = 99;
    static constexpr int ResultCancel = 2;

    // printer: the program's printer, which Setup lets the user choose and set copies on.
    TLabelPrintPrep(const TLabelLayoutRecord& layout, int screenPixelsPerInch, QPrinter* printer,
                    QWidget* parent = nullptr);

    TLabelSelection Selection;
    // Copies chosen in the print dialog; 1 at start.
    int Copies = 1;

    // Runs the dialog's Help button; shows a message as the program does.
    std::function<void(int contextNumber)> OnHelp;
    std::function<void(const QString& text)> OnInform;
    // Runs the print dialog (printer and copies); the program's is Qt's, on the printer.
    std::function<void()> OnSetup;

    QWidget* PagePanel = nullptr;
    QLabel* PageLabel = nullptr;
    TMiniPage* PaintBox1 = nullptr;
    QToolButton* SelectAll = nullptr;
    QToolButton* Selectnone = nullptr;
    QPushButton* BitBtn1 = nullptr; // Print
    QPushButton* BitBtn2 = nullptr; // Setup
    QPushButton* BitBtn3 = nullptr; // Cancel
    QPushButton* Helpbutton = nullptr;

    void SelectAllClick();
    void SelectnoneClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void HelpbuttonClick();

    // Escape cancels, as Cancel does.
    void reject() override { BitBtn3Click(); }

private:
    QPrinter* m_printer;
};
