#pragma once

#include <QAbstractSpinBox>
#include <QString>
#include <QTest>

// Replaces what a number field shows with text typed into it, as a user selects the
// value and types over it.
inline void TypeInto(QAbstractSpinBox* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}
