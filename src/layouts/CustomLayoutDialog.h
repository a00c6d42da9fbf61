#pragma once

#include "CustomLayout.h"
#include "OwnLayoutLibrary.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The sheet a layout describes, drawn to fit the widget: the paper and its labels.
class TSheetDrawing : public QWidget {
public:
    explicit TSheetDrawing(QWidget* parent = nullptr);
    // faulty: the labels are drawn as refused (overlapping or off the sheet).
    void SetLayout(const TLabelLayoutRecord& layout, bool faulty);
    // The scale drawn at, pixels per thousandth of an inch, and where the sheet's
    // top-left corner lies.
    double Scale() const;
    QPoint SheetOrigin() const;
    QSize sizeHint() const override { return {240, 300}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TLabelLayoutRecord Layout;
    bool Faulty = false;
};

// Custom Layout: a layout of the user's own from the measurements of a sheet, started
// from a layout of the library. Started from one of the user's own layouts it edits
// that one (Save replaces it, Delete removes it); started from a shipped one, Save
// adds a new layout. Every change goes to the library at once; the dialog then closes
// as accepted.
class TCustomLayoutDialog : public QDialog {
    Q_OBJECT

public:
    // start: the layout the fields start from; none for an empty library.
    TCustomLayoutDialog(TOwnLayoutLibrary& library, const std::optional<TLabelLayoutRecord>& start,
                        QWidget* parent = nullptr);

    // Asked before a layout is deleted; true goes on. Without it nothing is asked.
    std::function<bool(const QString& question)> OnConfirm;
    std::function<void(int contextNumber)> OnHelp;

    // The layout saved, to be selected; none after Delete or before anything was saved.
    std::optional<QByteArray> SavedName() const { return Saved; }
    // Whether it edits one of the user's own layouts.
    bool EditsOwnLayout() const { return !Editing.isEmpty(); }

    TLayoutMeasurements Measurements() const; // as the fields give them
    TLengthUnit Unit() const;

    void SavebuttonClick();
    void SaveNewbuttonClick();
    void DeletebuttonClick();

    QLineEdit* NameEdit = nullptr;
    QComboBox* UnitBox = nullptr;
    QComboBox* SheetBox = nullptr;
    QDoubleSpinBox* SheetWidthBox = nullptr;
    QDoubleSpinBox* SheetHeightBox = nullptr;
    QSpinBox* AcrossBox = nullptr;
    QSpinBox* DownBox = nullptr;
    QDoubleSpinBox* LabelWidthBox = nullptr;
    QDoubleSpinBox* LabelHeightBox = nullptr;
    QDoubleSpinBox* TopMarginBox = nullptr;
    QDoubleSpinBox* LeftMarginBox = nullptr;
    QComboBox* SpacingBox = nullptr;
    QLabel* SpacingAcrossLabel = nullptr;
    QLabel* SpacingDownLabel = nullptr;
    QDoubleSpinBox* SpacingAcrossBox = nullptr;
    QDoubleSpinBox* SpacingDownBox = nullptr;
    TSheetDrawing* Drawing = nullptr;
    QLabel* MessageLabel = nullptr;
    QPushButton* Savebutton = nullptr;
    QPushButton* SaveNewbutton = nullptr;
    QPushButton* Deletebutton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Helpbutton = nullptr;

    static constexpr int HelpContext = 1014;

private:
    QList<QDoubleSpinBox*> LengthBoxes() const;
    void Show(const TLayoutMeasurements& measurements, TLengthUnit unit, TSheetChoice sheet);
    void UnitChanged();
    void SheetChanged();
    void SpacingChanged();
    void Check();
    void Store(const QString& problem, const TLabelLayoutRecord& layout);

    TOwnLayoutLibrary& Library;
    QByteArray Editing; // the name of the user's own layout being edited
    std::optional<QByteArray> Saved;
    TLengthUnit ShownUnit = TLengthUnit::Inches;
    TSpacing ShownSpacing = TSpacing::Pitch;
    std::int32_t OutlineStyle = 0;
    bool Filling = false;
};
