#pragma once

// The RTF control words the reader acts on, and their lookup: a table sorted by name,
// found through a hash table made at compile time.

#include <cstdint>
#include <string_view>

namespace RtfControlWords {

enum class Word : uint8_t {
    Unknown,
    // Document
    Ansi,
    AnsiCpg,
    Mac,
    Pc,
    Pca,
    Deff,
    Uc,
    U,
    Upr,
    Ud,
    Bin,
    // Destinations
    FontTable,
    ColorTable,
    SkipDestination,
    // Fields
    Field,
    FieldInstruction,
    FieldResult,
    // Pictures
    Picture,
    ShapePicture,
    // Font and colour tables
    FontCharset,
    FontCodePage,
    FontFamily,
    Red,
    Green,
    Blue,
    // Character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Font,
    FontSize,
    Color,
    Hidden,
    Caps,
    SmallCaps,
    Highlight,
    Shading,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Down,
    // Paragraph formatting
    Pard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    TabStop,
    TabKind,
    TabLeader,
    // Breaks and special characters
    Par,
    Line,
    Tab,
    Cell,
    Row,
    Page,
    Character,
};

struct WordEntry {
    std::string_view name;
    Word word;
    char16_t ch = 0; // for Word::Character
};

// The entry of a control word's name (without the backslash and parameter); null for
// words the reader passes over.
const WordEntry* Find(std::string_view name);

} // namespace RtfControlWords
