#pragma once

#include "AlignmentSheet.h"
#include "layouts/LabelLayoutRecord.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QSpinBox;

// "Alignment Readings": the four readings of a printed alignment sheet at its two
// labels, named as the sheet names them, and the fine-tuning values they give, shown
// as they are typed. The values are the dialog's own until Ok.
class TAlignmentReadings : public QDialog {
    Q_OBJECT

public:
    // places: the labels the sheet put its scales at; current: the fine-tuning now,
    // whose spacing stays where the two labels share a row or a column.
    TAlignmentReadings(const TLabelLayoutRecord& layout, const Alignment::TScalePlaces& places,
                       const TPrinterCorrections& current, QWidget* parent = nullptr);

    Alignment::TEdgeReadings Readings() const;
    // The fine-tuning values the readings give.
    TPrinterCorrections Values() const;

    // Runs the dialog's Help button.
    std::function<void(int contextNumber)> OnHelp;

    QSpinBox* FirstTopBox = nullptr;
    QSpinBox* FirstLeftBox = nullptr;
    QSpinBox* SecondTopBox = nullptr;
    QSpinBox* SecondLeftBox = nullptr;
    QLabel* LTopMarginNudge = nullptr;
    QLabel* LLeftMarginNudge = nullptr;
    QLabel* LVerticalSpacing = nullptr;
    QLabel* LHorizontalSpacing = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;

private:
    void ShowValues();

    Alignment::TScalePlaces Places;
    TPrinterCorrections Current;
};
