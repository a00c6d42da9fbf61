#include "Program.h"

TProgram::TProgram(TProgramContext context) {
    context.UI = &Dialogs;
    Form = std::make_unique<TMainForm>(context);
    TMainForm* form = Form.get();
    Dialogs.SetCentre([form](QWidget* dialog) { form->CentreDialog(dialog); });
    Dialogs.SetHelp([form](int contextNumber) { form->ShowContextHelp(contextNumber); });
}
