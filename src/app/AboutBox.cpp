#include "AboutBox.h"

#include "AppGlobals.h"
#include "ProgramPicture.h"

#include <QFontDatabase>
#include <QFontMetrics>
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
    picture->setAccessibleName(App::GlobalApplicationName + QStringLiteral(" picture"));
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
    top->addStretch(1); // picture and texts stay together in the middle of a wider box
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The box is no narrower than its caption needs, so the title bar shows it whole.
    const QMargins margins = layout->contentsMargins();
    layout->addSpacerItem(new QSpacerItem(CaptionWidth() - margins.left() - margins.right(), 0,
                                          QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TAboutBox::CaptionWidth() const {
    // Title bars set the caption in bold, in the desktop's title font where it has
    // one, and centre it between their buttons: room for those on both sides.
    int width = 0;
    for (QFont font : {QFontDatabase::systemFont(QFontDatabase::TitleFont), this->font()}) {
        font.setBold(true);
        const QFontMetrics metrics(font);
        width = qMax(width,
                     metrics.horizontalAdvance(windowTitle()) + 2 * ButtonRoom * metrics.height());
    }
    return width;
}
