#pragma once

#include "rtf/LabelBarcode.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QDoubleSpinBox;

// A barcode's settings: its symbology, its data typed with the merge fields the label
// can use (each «Name» in the data), its size, quiet zone, QR code's error correction
// level and human-readable text, with a preview. Data libzint cannot encode is refused
// with its reason; data with fields is checked for each record when merging.
class TBarcodeDialog : public QDialog {
    Q_OBJECT
public:
    TBarcodeDialog(const TLabelBarcode& barcode, const QList<TLabelField>& fields,
                   QWidget* parent = nullptr);

    TLabelBarcode Barcode() const;

    // Asks for a barcode's settings, starting from barcode; none when cancelled.
    static std::optional<TLabelBarcode> Ask(QWidget* parent, const TLabelBarcode& barcode,
                                            const QList<TLabelField>& fields);

    QComboBox* SymbologyBox() const { return m_symbology; }
    QLineEdit* DataEdit() const { return m_data; }
    QComboBox* FieldBox() const { return m_field; }
    QPushButton* InsertButton() const { return m_insert; }
    QSpinBox* SizeBox() const { return m_size; }
    QDoubleSpinBox* HeightBox() const { return m_height; }
    QSpinBox* QuietZoneBox() const { return m_quietZone; }
    QComboBox* LevelBox() const { return m_level; }
    QCheckBox* TextBox() const { return m_text; }
    QLabel* Preview() const { return m_preview; }
    QLabel* Problem() const { return m_problem; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

private:
    void Update();
    void InsertField();

    TLabelBarcode m_barcode;
    QList<TLabelField> m_fields;
    QComboBox* m_symbology;
    QLineEdit* m_data;
    QComboBox* m_field;
    QPushButton* m_insert;
    QSpinBox* m_size;
    QDoubleSpinBox* m_height;
    double m_shownHeight = 0;
    QSpinBox* m_quietZone;
    QComboBox* m_level;
    QCheckBox* m_text;
    QLabel* m_preview;
    QLabel* m_problem;
    QDialogButtonBox* m_buttons;
};
