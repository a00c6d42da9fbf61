#include "AboutBox.h"

#include "AppGlobals.h"
#include "ProgramPicture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString TAboutBox::WordSizeText() {
    return QStringLiteral("%1-bit version").arg(QT_POINTER_SIZE * 8);
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About ") + App::GlobalApplicationName);
    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramPicture(64));
    auto* name = new QLabel(App::GlobalApplicationName, this);
    QFont big = name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    name->setFont(big);
    auto* version = new QLabel(QStringLiteral("Version ") + App::Version, this);
    auto* wordSize = new QLabel(WordSizeText(), this);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addWidget(wordSize);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
