#pragma once

#include "printing/PrinterCorrections.h"

#include <QLatin1StringView>

// Program-wide values, fixed at start.
namespace App {
inline constexpr QLatin1StringView GlobalApplicationName{"Tabwright"};
inline constexpr QLatin1StringView GlobalApplicationPrefix{"TABWR"};
inline constexpr QLatin1StringView GlobalFileExtension{"FDX"};
inline constexpr QLatin1StringView GlobalFileDescription{"Label Page File"};
inline constexpr QLatin1StringView GlobalLayoutLibraryName{"TABWR.LLO"};
inline constexpr QLatin1StringView Version{TABWRIGHT_VERSION}; // from the CMake project

// Help context numbers of the dialogs.
inline constexpr int HelpLayoutSelection = 1001;
inline constexpr int HelpLabelSelection = 1002;
inline constexpr int HelpPrinterFineTuning = 1003;
inline constexpr int HelpSymbolPicker = 1004;
// Numbered on from the older dialogs' topics, leaving room between.
inline constexpr int HelpAlignmentReadings = 1010;

// Dialog results.
inline constexpr int ResultOk = 1;
inline constexpr int ResultCancel = 2;
inline constexpr int ResultPrint = 99;
} // namespace App
