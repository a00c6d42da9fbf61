#include "RptSpeedButton.h"

#include <QMouseEvent>

TRptSpeedButton::TRptSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setAutoRepeat(true);
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_count < 0xFFFF)
            ++m_count;
    });
}

void TRptSpeedButton::mousePressEvent(QMouseEvent* event) {
    m_count = 0;
    QToolButton::mousePressEvent(event);
}
