#include "SpinButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QVBoxLayout>

TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto arrow = [this, layout](Qt::ArrowType type) {
        auto* button = new QToolButton(this);
        button->setArrowType(type);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(InitialPause);
        button->setAutoRepeatInterval(RepeatPause);
        // The pair takes the focus as a whole.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        return button;
    };
    UpButton = arrow(Qt::UpArrow);
    UpButton->setAccessibleName(QStringLiteral("Up"));
    DownButton = arrow(Qt::DownArrow);
    DownButton->setAccessibleName(QStringLiteral("Down"));
    connect(UpButton, &QToolButton::clicked, this, &TSpinButton::OnUpClick);
    connect(DownButton, &QToolButton::clicked, this, &TSpinButton::OnDownClick);
    setFocusPolicy(Qt::StrongFocus);
    // Design size 23 x 39.
    setFixedSize(23, 39);
}

void TSpinButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        emit OnUpClick();
    else if (event->key() == Qt::Key_Down)
        emit OnDownClick();
    else
        QWidget::keyPressEvent(event);
}

void TSpinButton::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}
