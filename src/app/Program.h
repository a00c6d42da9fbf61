#pragma once

#include "MainForm.h"
#include "QtUserInterface.h"

#include <memory>

class TSingleInstance;

// The program as it runs: the main window talking to the user through the real
// dialogs, with the dialogs centred over it and their Help buttons opening its help
// window. main() runs it; end-to-end tests start the same one.
class TProgram {
public:
    // context.UI is ignored: the program's own dialog layer takes its place.
    explicit TProgram(TProgramContext context);

    TMainForm& MainForm() const { return *Form; }
    // What later copies of the program ask of this one: the window to the front, and
    // the pages they were started with opened here.
    void ServeLaterCopies(TSingleInstance& instance);
    TQtUserInterface& UI() { return Dialogs; }

private:
    TQtUserInterface Dialogs; // outlives the window, which borrows it
    std::unique_ptr<TMainForm> Form;
};
