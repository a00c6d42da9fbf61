#pragma once

#include <QDialog>

// "About Tabwright": the program's name, version, word size and picture.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // "64-bit version" on a 64-bit build.
    static QString WordSizeText();
};
