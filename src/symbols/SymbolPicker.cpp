#include "SymbolPicker.h"

#include <algorithm>

namespace SymbolPicker {

QString KeystrokeText(int code) {
    if (code == 32)
        return QStringLiteral("Keystroke: Spacebar");
    if (code >= 33 && code <= 126)
        return QStringLiteral("Keystroke: ") + QChar(char16_t(code));
    return QStringLiteral("Code %1, U+%2")
        .arg(code)
        .arg(QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper());
}

int Columns(int size, int current) {
    struct Band {
        int Largest;
        int Columns;
    };
    static constexpr Band Bands[] = {{10, 14}, {20, 10}, {30, 8}, {40, 6},
                                     {50, 4},  {60, 3},  {72, 2}};
    if (size < SmallestSize || size > LargestSize)
        return current;
    for (const Band& band : Bands)
        if (size <= band.Largest)
            return band.Columns;
    return current;
}

} // namespace SymbolPicker

bool TSymbolPickerState::LoadFontsList(const QStringList& installed,
                                       const std::function<bool(const QString&)>& qualifies) {
    SymbolSets.clear();
    CurrentSet = -1;
    QString current;
    for (auto it = installed.crbegin(); it != installed.crend(); ++it) {
        if (SymbolSets.contains(*it, Qt::CaseInsensitive) || !qualifies(*it))
            continue;
        const auto at = std::lower_bound(SymbolSets.begin(), SymbolSets.end(), *it,
                                         [](const QString& a, const QString& b) {
                                             return a.compare(b, Qt::CaseInsensitive) < 0;
                                         });
        SymbolSets.insert(at, *it);
        if (current.isEmpty())
            current = *it;
    }
    if (SymbolSets.isEmpty())
        return false;
    CurrentSet = int(SymbolSets.indexOf(current));
    GridFontName = current;
    CurrentEntry = 0;
    return true;
}

void TSymbolPickerState::ChooseFont(int index) {
    if (index < 0 || index >= SymbolSets.size())
        return;
    CurrentSet = index;
    GridFontName = SymbolSets[index];
}

bool TSymbolPickerState::Smaller() {
    if (GridSize <= SymbolPicker::SmallestSize)
        return false;
    --GridSize;
    GridColumns = SymbolPicker::Columns(GridSize, GridColumns);
    return true;
}

bool TSymbolPickerState::Larger() {
    if (GridSize >= SymbolPicker::LargestSize)
        return false;
    ++GridSize;
    GridColumns = SymbolPicker::Columns(GridSize, GridColumns);
    return true;
}

void TSymbolPickerState::DefaultSizeClick() {
    GridSize = SymbolPicker::DefaultSize;
    GridColumns = SymbolPicker::Columns(GridSize, GridColumns);
}
