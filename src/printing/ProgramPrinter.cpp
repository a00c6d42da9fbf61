#include "ProgramPrinter.h"

#include <QPrinter>
#include <QPrinterInfo>

std::unique_ptr<QPrinter> MakeProgramPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QPrinterInfo info(*printer);
    if (!info.isNull() && info.defaultPageSize().isValid())
        printer->setPageSize(info.defaultPageSize());
    return printer;
}
