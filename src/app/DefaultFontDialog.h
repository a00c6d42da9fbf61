#pragma once

#include "UserInterface.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// The "Default Editor Font" dialog: name, size, bold, italic, underline,
// strike-out and one of the 16 standard colours, which every editor colour table
// holds, with a preview.
class TDefaultFontDialog : public QDialog {
    Q_OBJECT

public:
    explicit TDefaultFontDialog(const TDefaultFont& font, QWidget* parent = nullptr);

    TDefaultFont Font() const;

    QComboBox* NameBox = nullptr;
    QSpinBox* SizeBox = nullptr;
    QCheckBox* BoldBox = nullptr;
    QCheckBox* ItalicBox = nullptr;
    QCheckBox* UnderlineBox = nullptr;
    QCheckBox* StrikeoutBox = nullptr;
    QComboBox* ColorBox = nullptr;
    QLabel* Preview = nullptr;

private:
    void UpdatePreview();
};
