#pragma once

#include "AlignmentSheet.h"
#include "layouts/LabelLayoutRecord.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QSpinBox;

// "Alignment Readings": the four readings of a printed alignment sheet, and the
// fine-tuning values they give, shown as they are typed. The values are the dialog's
// own until Ok.
class TAlignmentReadings : public QDialog {
    Q_OBJECT

public:
    // current: the fine-tuning now, whose spacing a one-row or one-column layout keeps.
    TAlignmentReadings(const TLabelLayoutRecord& layout, const TPrinterCorrections& current,
                       QWidget* parent = nullptr);

    Alignment::TEdgeReadings Readings() const;
    // The fine-tuning values the readings give.
    TPrinterCorrections Values() const;

    // Runs the dialog's Help button.
    std::function<void(int contextNumber)> OnHelp;

    QSpinBox* FirstTopBox = nullptr;
    QSpinBox* FirstLeftBox = nullptr;
    QSpinBox* LastBottomBox = nullptr;
    QSpinBox* LastRightBox = nullptr;
    QLabel* LTopMarginNudge = nullptr;
    QLabel* LLeftMarginNudge = nullptr;
    QLabel* LVerticalSpacing = nullptr;
    QLabel* LHorizontalSpacing = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;

private:
    void ShowValues();

    int NumberAcross = 0;
    int NumberDown = 0;
    TPrinterCorrections Current;
};
