#pragma once

#include <QDialog>

// "About Tabwright": the program's name, version, word size and picture.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // "64-bit version" on a 64-bit build.
    static QString WordSizeText();

    // Room a title bar takes for its buttons on each side of the caption, in lines of
    // the caption's font.
    static constexpr int ButtonRoom = 3;
    // The width the caption needs in a title bar.
    int CaptionWidth() const;
};
