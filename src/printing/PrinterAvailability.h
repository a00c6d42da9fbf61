#pragma once

#include <QString>

// Whether the program can print: a printer must be installed and one of them be the
// default (the system's, or the user's own choice in the print system).
enum class TPrinterState { NoPrinters, NoDefault, Ready };

// Asks the print system (CUPS) afresh on every call.
TPrinterState QueryPrinterState();

// What the user is told when printing is not possible; empty for Ready.
QString PrinterStateMessage(TPrinterState state);

inline constexpr QLatin1String NoPrintersMessage(
    "There are no installed printers.\r\nUnable to perform printer related operations");
inline constexpr QLatin1String NoDefaultPrinterMessage(
    "There is no default printer selected.\r\nUnable to perform printer related operations");
