#pragma once

#include "LabelSelection.h"

#include <QColor>
#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;
class QToolButton;

// The mini page of the "Labels Print" dialog: the sheet with every label, light red
// when chosen, grey on a used position, numbered where the numbers fit, a corner mark
// on labels that hold text; a press changes the labels under it. With the focus, the
// arrow keys move a mark from label to label and Space changes the marked one.
class TMiniPage : public QWidget {
    Q_OBJECT

public:
    // The corner mark of a label that holds text.
    static inline const QColor TextMark{64, 64, 64};
    // A position of the sheet already used.
    static inline const QColor UsedFill{176, 176, 176};

    TMiniPage(TLabelSelection& selection, QWidget* parent);

    // Draws one label in its state, at once.
    void FillLabelRect(int position);
    // The numbers are drawn: the widest fits inside every label.
    bool NumbersShown() const;

signals:
    // A press or Space changed labels.
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The current label to screen readers.
    void DescribeCurrent();

    TLabelSelection& m_selection;
};

// "Labels Print": choose the labels to print on a picture of the sheet, and the
// printer and copies; Print closes it with 99 when at least one label is chosen.
class TLabelPrintPrep : public QDialog {
    Q_OBJECT

public:
    static constexpr int ResultPrint = 99;
    static constexpr int ResultCancel = 2;

    // printer: the program's printer, which Setup lets the user choose and set copies on;
    // command: what the main button does.
    TLabelPrintPrep(const TLabelLayoutRecord& layout, int screenPixelsPerInch, QPrinter* printer,
                    TLabelsPrintCommand command = TLabelsPrintCommand::Print,
                    QWidget* parent = nullptr);

    TLabelSelection Selection;
    // Copies chosen in the print dialog; 1 at start.
    int Copies = 1;

    // Runs the dialog's Help button; shows a message as the program does.
    std::function<void(int contextNumber)> OnHelp;
    std::function<void(const QString& text)> OnInform;
    // Asks a Yes/No question as the program does; true for Yes.
    std::function<bool(const QString& text)> OnConfirm;
    // Runs the print dialog (printer and copies); the program's is Qt's, on the printer.
    std::function<void()> OnSetup;

    QWidget* PagePanel = nullptr;
    QLabel* PageLabel = nullptr;
    TMiniPage* PaintBox1 = nullptr;
    QToolButton* SelectAll = nullptr;
    QToolButton* Selectnone = nullptr;
    // The partly used sheet: where it starts, marking used positions, a new sheet,
    // and the labels with text that will not print.
    QSpinBox* StartAtLabel = nullptr;
    QCheckBox* MarkUsed = nullptr;
    QPushButton* NewSheetButton = nullptr;
    QLabel* UsedMessage = nullptr;
    // The printer, its paper and the copies.
    QLabel* PrintSettings = nullptr;
    QPushButton* BitBtn1 = nullptr; // Print, Preview or Export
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

    // Shows the printer, its paper and the copies as they are now.
    void ShowPrintSettings();
    // Shows the used positions as they are now: the mini page, the first free label,
    // the message.
    void ShowSheetUse();

private:
    // The printer's paper is not the sheet's: asks whether to print on the sheet's
    // (the printer takes it then). No printer, a preview or an export, or the same
    // paper: nothing to ask.
    void OfferLayoutPaper();

    QPrinter* m_printer;
    TLabelsPrintCommand m_command;
};
