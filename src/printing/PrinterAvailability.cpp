#include "printing/PrinterAvailability.h"

#include <QPrinterInfo>

TPrinterState QueryPrinterState() {
    if (QPrinterInfo::availablePrinters().isEmpty())
        return TPrinterState::NoPrinters;
    if (QPrinterInfo::defaultPrinter().isNull())
        return TPrinterState::NoDefault;
    return TPrinterState::Ready;
}

QString PrinterStateMessage(TPrinterState state) {
    switch (state) {
    case TPrinterState::NoPrinters:
        return NoPrintersMessage;
    case TPrinterState::NoDefault:
        return NoDefaultPrinterMessage;
    case TPrinterState::Ready:
        break;
    }
    return {};
}
