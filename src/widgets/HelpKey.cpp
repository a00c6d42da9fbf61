#include "HelpKey.h"

#include <QAbstractButton>
#include <QShortcut>

namespace HelpKey {

void Bind(QAbstractButton* helpButton) {
    // Owned by the button, so the key goes with it and follows its visible and
    // enabled state.
    auto* key = new QShortcut(QKeySequence::HelpContents, helpButton);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, helpButton, &QAbstractButton::click);
}

} // namespace HelpKey
