#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The symbol picker's rules, without its dialog: which fonts it lists, the grid of
// the 224 characters 32..255, the grid's size and columns, and the keystroke text.
namespace SymbolPicker {

inline constexpr int FirstCode = 32;
inline constexpr int EntryCount = 224; // codes 32..255
inline constexpr int StartSize = 12;
inline constexpr int DefaultSize = 20;
inline constexpr int SmallestSize = 6;
inline constexpr int LargestSize = 72;
inline constexpr int StartColumns = 8;

// How the character is typed: "Keystroke: Spacebar", "Keystroke: A"; beyond the
// keyboard's characters its code and the Unicode value that types it, "Code 169,
// U+00A9", since Alt+0 codes type nothing on Linux.
QString KeystrokeText(int code);

// The grid's columns for a size in points; sizes outside 6..72 leave them as they are.
int Columns(int size, int current);

} // namespace SymbolPicker

// What the picker holds for the program run.
class TSymbolPickerState {
public:
    // Fills the font list from the installed names in the system's order: walked from
    // the last, each name that qualifies goes into the list sorted by name, once, and
    // the first one met becomes the current font. False when none qualifies.
    bool LoadFontsList(const QStringList& installed,
                       const std::function<bool(const QString&)>& qualifies);

    QStringList SymbolSets;
    int CurrentSet = -1;
    QString GridFontName;
    int GridSize = SymbolPicker::StartSize;
    int GridColumns = SymbolPicker::StartColumns;
    int CurrentEntry = 0;

    int CurrentCode() const { return CurrentEntry + SymbolPicker::FirstCode; }
    QString Keystroke() const { return SymbolPicker::KeystrokeText(CurrentCode()); }

    // Another font chosen: the grid shows it, and the pending symbol is made anew in
    // it; nothing else changes.
    void ChooseFont(int index);
    // The size buttons; true when the size changed (the pending symbol is then made
    // anew).
    bool Smaller();
    bool Larger();
    void DefaultSizeClick();
};
