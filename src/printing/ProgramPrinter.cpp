#include "ProgramPrinter.h"

#include <QPrinter>
#include <QPrinterInfo>

std::unique_ptr<QPrinter> MakeProgramPrinter(const QString& printerName) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer->setPrinterName(printerName);
    const QPrinterInfo info(*printer);
    if (!info.isNull() && info.defaultPageSize().isValid())
        printer->setPageSize(info.defaultPageSize());
    return printer;
}
