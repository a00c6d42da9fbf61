/*
 * Turns the name of an RTF control word into the action the reader takes for it. Words holds one
 * entry per name, and several names may share an action, as qd and qj both justify. While
 * compiling, each name is hashed into WordIndex, which stores positions in Words rather than
 * entries. Find repeats the same hash and the same probing steps at run time, so the two must
 * change together. Everything here is constant: nothing needs setting up before the first call,
 * and calls share no changing state.
 */
#include "RtfControlWords.h"

#include <array>
#include <cstddef>

namespace RtfControlWords {

namespace {

// Sorted by name.
constexpr WordEntry Words[] = {
    {"aftncn", Word::SkipDestination},
    {"aftnsep", Word::SkipDestination},
    {"aftnsepc", Word::SkipDestination},
    {"annotation", Word::SkipDestination},
    {"ansi", Word::Ansi},
    {"ansicpg", Word::AnsiCpg},
    {"atnauthor", Word::SkipDestination},
    {"atndate", Word::SkipDestination},
    {"atnicn", Word::SkipDestination},
    {"atnid", Word::SkipDestination},
    {"atnparent", Word::SkipDestination},
    {"atnref", Word::SkipDestination},
    {"atntime", Word::SkipDestination},
    {"atrfend", Word::SkipDestination},
    {"atrfstart", Word::SkipDestination},
    {"b", Word::Bold},
    {"bin", Word::Bin},
    {"bkmkend", Word::SkipDestination},
    {"bkmkstart", Word::SkipDestination},
    {"blue", Word::Blue},
    {"bullet", Word::Character, 0x2022},
    {"caps", Word::Caps},
    {"cb", Word::Shading},
    {"cell", Word::Cell},
    {"cf", Word::Color},
    {"chcbpat", Word::Shading},
    {"colorschememapping", Word::SkipDestination},
    {"colortbl", Word::ColorTable},
    {"column", Word::Page},
    {"comment", Word::SkipDestination},
    {"cpg", Word::FontCodePage},
    {"datafield", Word::SkipDestination},
    {"datastore", Word::SkipDestination},
    {"deff", Word::Deff},
    {"dn", Word::Down},
    {"docvar", Word::SkipDestination},
    {"emdash", Word::Character, 0x2014},
    {"emspace", Word::Character, 0x2003},
    {"endash", Word::Character, 0x2013},
    {"enspace", Word::Character, 0x2002},
    {"f", Word::Font},
    {"falt", Word::SkipDestination},
    {"fbidi", Word::FontFamily},
    {"fchars", Word::SkipDestination},
    {"fcharset", Word::FontCharset},
    {"fdecor", Word::FontFamily},
    {"fi", Word::FirstIndent},
    {"field", Word::Field},
    {"filetbl", Word::SkipDestination},
    {"fldinst", Word::FieldInstruction},
    {"fldrslt", Word::FieldResult},
    {"fmodern", Word::FontFamily},
    {"fname", Word::SkipDestination},
    {"fnil", Word::FontFamily},
    {"fonttbl", Word::FontTable},
    {"footer", Word::SkipDestination},
    {"footerf", Word::SkipDestination},
    {"footerl", Word::SkipDestination},
    {"footerr", Word::SkipDestination},
    {"footnote", Word::SkipDestination},
    {"froman", Word::FontFamily},
    {"fs", Word::FontSize},
    {"fscript", Word::FontFamily},
    {"fswiss", Word::FontFamily},
    {"ftech", Word::FontFamily},
    {"ftncn", Word::SkipDestination},
    {"ftnsep", Word::SkipDestination},
    {"ftnsepc", Word::SkipDestination},
    {"generator", Word::SkipDestination},
    {"green", Word::Green},
    {"header", Word::SkipDestination},
    {"headerf", Word::SkipDestination},
    {"headerl", Word::SkipDestination},
    {"headerr", Word::SkipDestination},
    {"highlight", Word::Highlight},
    {"i", Word::Italic},
    {"info", Word::SkipDestination},
    {"latentstyles", Word::SkipDestination},
    {"lchars", Word::SkipDestination},
    {"ldblquote", Word::Character, 0x201C},
    {"li", Word::LeftIndent},
    {"line", Word::Line},
    {"listoverridetable", Word::SkipDestination},
    {"listpicture", Word::SkipDestination},
    {"listtable", Word::SkipDestination},
    {"lquote", Word::Character, 0x2018},
    {"ltrmark", Word::Character, 0x200E},
    {"mac", Word::Mac},
    {"nestcell", Word::Cell},
    {"nestrow", Word::Row},
    {"nonesttables", Word::SkipDestination}, // text for readers without nested tables
    {"nonshppict", Word::SkipDestination},
    {"nosupersub", Word::NoSuperSub},
    {"objclass", Word::SkipDestination},
    {"objdata", Word::SkipDestination},
    {"objname", Word::SkipDestination},
    {"page", Word::Page},
    {"panose", Word::SkipDestination},
    {"par", Word::Par},
    {"pard", Word::Pard},
    {"pc", Word::Pc},
    {"pca", Word::Pca},
    {"pgdsctbl", Word::SkipDestination},
    {"pict", Word::Picture},
    {"plain", Word::Plain},
    {"pn", Word::SkipDestination},
    {"private", Word::SkipDestination},
    {"qc", Word::AlignCenter},
    {"qd", Word::AlignJustify},
    {"qj", Word::AlignJustify},
    {"ql", Word::AlignLeft},
    {"qmspace", Word::Character, 0x2005},
    {"qr", Word::AlignRight},
    {"rdblquote", Word::Character, 0x201D},
    {"red", Word::Red},
    {"revtbl", Word::SkipDestination},
    {"ri", Word::RightIndent},
    {"row", Word::Row},
    {"rquote", Word::Character, 0x2019},
    {"rsidtbl", Word::SkipDestination},
    {"rtlmark", Word::Character, 0x200F},
    {"rxe", Word::SkipDestination},
    {"sa", Word::SpaceAfter},
    {"sb", Word::SpaceBefore},
    {"scaps", Word::SmallCaps},
    {"sect", Word::Page},
    {"shpinst", Word::SkipDestination},
    {"shppict", Word::ShapePicture}, // Word's picture, beside a metafile for old readers
    {"sl", Word::LineSpacing},
    {"slmult", Word::LineMultiple},
    {"strike", Word::Strike},
    {"striked", Word::Strike},
    {"stylesheet", Word::SkipDestination},
    {"sub", Word::Sub},
    {"super", Word::Super},
    {"tab", Word::Tab},
    {"tc", Word::SkipDestination},
    {"template", Word::SkipDestination},
    {"themedata", Word::SkipDestination},
    {"tldot", Word::TabLeader, u'.'},
    {"tleq", Word::TabLeader, u'='},
    {"tlhyph", Word::TabLeader, u'-'},
    {"tlmdot", Word::TabLeader, u'm'},
    {"tlth", Word::TabLeader, u't'},
    {"tlul", Word::TabLeader, u'_'},
    {"tqc", Word::TabKind, u'c'},
    {"tqdec", Word::TabKind, u'.'},
    {"tqr", Word::TabKind, u'r'},
    {"tx", Word::TabStop},
    {"txe", Word::SkipDestination},
    {"u", Word::U},
    {"uc", Word::Uc},
    {"ud", Word::Ud},
    {"ul", Word::Underline},
    {"uld", Word::Underline},
    {"uldash", Word::Underline},
    {"uldashd", Word::Underline},
    {"uldashdd", Word::Underline},
    {"uldb", Word::Underline},
    {"ulhwave", Word::Underline},
    {"ulldash", Word::Underline},
    {"ulnone", Word::UnderlineNone},
    {"ulth", Word::Underline},
    {"ulthd", Word::Underline},
    {"ulthdash", Word::Underline},
    {"ulthdashd", Word::Underline},
    {"ulthdashdd", Word::Underline},
    {"ulthldash", Word::Underline},
    {"ululdbwave", Word::Underline},
    {"ulw", Word::Underline},
    {"ulwave", Word::Underline},
    {"up", Word::Up},
    {"upr", Word::Upr},
    {"userprops", Word::SkipDestination},
    {"v", Word::Hidden},
    {"xe", Word::SkipDestination},
    {"xmlnstbl", Word::SkipDestination},
    {"zwj", Word::Character, 0x200D},
    {"zwnj", Word::Character, 0x200C},
};

// Compares each name with the one before it, by character codes, so a prefix comes first: footer,
// then footerf. Because the test is a strict less-than, two equal neighbours fail as well as two
// in the wrong order, which makes every name unique. Find relies on that uniqueness, not on the
// order: the second of two equal names would sit in a later slot and never be reached.
constexpr bool WordsSorted() {
    for (size_t i = 1; i < std::size(Words); ++i)
        if (!(Words[i - 1].name < Words[i].name))
            return false;
    return true;
}
static_assert(WordsSorted(), "the control word table must be sorted by name, each name once");

// Control words are looked up in a hash table made at compile time: a real document
// has one every few bytes.
constexpr std::uint32_t WordHash(std::string_view name) {
    // The unsigned 32-bit type matters: the multiplication overflows on nearly every step and has
    // to wrap, which a signed type may not do in a constant expression. An empty name gives this
    // starting value unchanged.
    std::uint32_t hash = 2166136261u; // FNV-1a
    // Case counts, so B and b hash differently and only the lower-case name is in the table. The
    // cast to an unsigned byte gives the same hash whether or not the platform's char is signed.
    for (const char c : name)
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    return hash;
}
constexpr size_t WordSlots = 1024; // a power of two, a quarter of it used at most
// Allows up to 256 words; one more stops the build until WordSlots is doubled. The many empty
// slots keep probe runs short and guarantee that the loops here and in Find reach one. The limit
// also keeps each position well within int16_t.
static_assert(std::size(Words) * 4 <= WordSlots);
constexpr std::array<int16_t, WordSlots> WordIndex = [] {
    std::array<int16_t, WordSlots> table{};
    // Empty has to be -1, since 0 is the valid position of the first word.
    table.fill(-1);
    for (size_t i = 0; i < std::size(Words); ++i) {
        // The mask keeps the low ten bits, which equals a remainder only because WordSlots is a
        // power of two. For b the hash ends in 0x1E5, so its search starts at slot 485.
        size_t slot = WordHash(Words[i].name) & (WordSlots - 1);
        // A taken slot sends the word to the next free one, and after slot 1023 the mask leads
        // back to 0.
        while (table[slot] >= 0)
            slot = (slot + 1) & (WordSlots - 1);
        table[slot] = int16_t(i);
    }
    return table;
}();

} // namespace

// The name is compared by length and content, so it may point straight into the file's bytes
// without a terminating zero. The returned entry lives as long as the program, and callers may
// keep the pointer.
const WordEntry* Find(std::string_view name) {
    for (size_t slot = WordHash(name) & (WordSlots - 1);; slot = (slot + 1) & (WordSlots - 1)) {
        const int index = WordIndex[slot];
        // An empty slot proves the word absent, because building would have put it here at the
        // latest. This holds only while no entry is ever removed from the index.
        if (index < 0)
            return nullptr;
        // Different names can share a slot or a probe run, so the hash alone does not settle a
        // match.
        if (Words[index].name == name)
            return &Words[index];
    }
}

} // namespace RtfControlWords
