#pragma once

class QAbstractButton;

namespace HelpKey {

// F1, the desktop's help key, anywhere in the window of a dialog's Help button does
// what the button does, while the button can be pressed.
void Bind(QAbstractButton* helpButton);

} // namespace HelpKey
