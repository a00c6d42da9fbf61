#pragma once

#include "layouts/CustomLayout.h"

#include <QDialog>
#include <QSizeF>

#include <optional>

class QDoubleSpinBox;

// "Picture Size": a picture's width and height in the program's unit, its aspect
// kept: changing one changes the other.
class TPictureSizeDialog : public QDialog {
    Q_OBJECT
public:
    // shown in twips.
    TPictureSizeDialog(QSizeF shown, TLengthUnit unit, QWidget* parent = nullptr);

    // The size chosen, in twips.
    QSizeF Shown() const { return m_shown; }

    // Asks for a picture's size, starting from shown; none when cancelled.
    static std::optional<QSizeF> Ask(QWidget* parent, QSizeF shown, TLengthUnit unit);

    QDoubleSpinBox* WidthBox() const { return m_width; }
    QDoubleSpinBox* HeightBox() const { return m_height; }

    // The sizes a picture takes, in twips on each side.
    static constexpr double Smallest = 14.4; // a hundredth of an inch
    static constexpr double Largest = 22 * 1440.0;

private:
    void Changed(bool width);
    void Show();

    QSizeF m_shown;
    qreal m_aspect; // width / height
    TLengthUnit m_unit;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
};
