#include "Program.h"

#include "SingleInstance.h"
#include "base/ProgramFolders.h"

namespace {

// Restores a minimised window and brings it to the front, keeping it maximised
// when it was.
void BringToFront(QWidget* window) {
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

TProgram::TProgram(TProgramContext context) {
    context.UI = &Dialogs;
    Form = std::make_unique<TMainForm>(context);
    TMainForm* form = Form.get();
    Dialogs.SetCentre([form](QWidget* dialog) { form->CentreDialog(dialog); });
    Dialogs.SetHelp([form](int contextNumber) { form->ShowContextHelp(contextNumber); });
    Dialogs.SetLayoutLibraries(ProgramFolders::ShippedLayoutLibrary(context.ProgramFolder),
                               ProgramFolders::UserLayoutLibrary());
}

void TProgram::ServeLaterCopies(TSingleInstance& instance) {
    TMainForm* form = Form.get();
    QObject::connect(&instance, &TSingleInstance::RaiseRequested, form,
                     [form] { BringToFront(form); });
    QObject::connect(&instance, &TSingleInstance::OpenRequested, form,
                     [form](const QString& path) { form->HandOverPage(path); });
}
