#pragma once

#include "rtf/LabelField.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QSpinBox;

// The settings of a numbering field: the first number, the step from label to label,
// how many digits at least (zeros in front) and the text before and after, with a
// sample of the first numbers as they will print.
class TNumberFieldDialog : public QDialog {
    Q_OBJECT
public:
    explicit TNumberFieldDialog(const TLabelField& field, QWidget* parent = nullptr);

    TLabelField Field() const;

    // Asks for a numbering field's settings, starting from field; none when cancelled.
    static std::optional<TLabelField> Ask(QWidget* parent, const TLabelField& field);

    QSpinBox* StartBox() const { return m_start; }
    QSpinBox* StepBox() const { return m_step; }
    QSpinBox* DigitsBox() const { return m_digits; }
    QLineEdit* BeforeEdit() const { return m_before; }
    QLineEdit* AfterEdit() const { return m_after; }
    QLabel* Sample() const { return m_sample; }

private:
    void ShowSample();

    TLabelField m_field;
    QSpinBox* m_start;
    QSpinBox* m_step;
    QSpinBox* m_digits;
    QLineEdit* m_before;
    QLineEdit* m_after;
    QLabel* m_sample;
};
