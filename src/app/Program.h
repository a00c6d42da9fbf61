#pragma once

#include "MainForm.h"
#include "QtUserInterface.h"

#include <memory>

// The program as it runs: the main window talking to the user through the real
// dialogs, with the dialogs centred over it and their Help buttons opening its help
// window. main() runs it; end-to-end tests start the same one.
class TProgram {
public:
    // context.UI is ignored: the program's own dialog layer takes its place.
    explicit TProgram(TProgramContext context);

    TMainForm& MainForm() const { return *Form; }
    TQtUserInterface& UI() { return Dialogs; }

private:
    TQtUserInterface Dialogs; // outlives the window, which borrows it
    std::unique_ptr<TMainForm> Form;
};
