#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QPlainTextEdit;
class QPushButton;

// "Labels That Do Not Fit": the merged labels whose text overflows, as the run
// reports them, and what to do with them: shrink their text down to a smallest size
// (in half points), print them cut off as the page view shows them, or go back to
// the merge dialog.
class TMergeFitDialog : public QDialog {
    Q_OBJECT

public:
    enum class TChoice { Shrink, CutOff, GoBack };
    static constexpr double DefaultSmallest = 6.0;
    static constexpr double SmallestStep = 0.5;

    TMergeFitDialog(const QString& report, double smallestPoints, QWidget* parent = nullptr);

    TChoice Choice() const { return Chosen; }
    // The smallest size the text may shrink to, in points, a multiple of a half.
    double SmallestPoints() const;

    QPlainTextEdit* Report = nullptr;
    QDoubleSpinBox* Smallest = nullptr;
    QPushButton* ShrinkButton = nullptr;
    QPushButton* CutOffButton = nullptr;
    QPushButton* GoBackButton = nullptr;

    // Escape goes back, as Go Back does.
    void reject() override;

private:
    void Choose(TChoice choice);

    TChoice Chosen = TChoice::GoBack;
};
