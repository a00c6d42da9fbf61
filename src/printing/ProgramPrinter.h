#pragma once

#include <QString>

#include <memory>

class QPrinter;

// The program's one printer: the print system's default printer at its own
// resolution, on that printer's default paper. Qt would start it on A4 whatever the
// printer holds, and the print system would then shrink the job to fit the printer's
// paper, moving every label. The user's later choices in the set-up dialogs stay.
// With a name, that printer instead, made the same way (the page tool's --printer).
std::unique_ptr<QPrinter> MakeProgramPrinter(const QString& printerName = QString());
