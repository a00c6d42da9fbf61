#include "RtfReader.h"

#include "LabelBarcode.h"
#include "LabelDocumentFormat.h"
#include "LabelField.h"
#include "LabelPicture.h"
#include "RtfCodePages.h"
#include "RtfControlWords.h"
#include "base/LengthConversions.h"
#include "fonts/SymbolFonts.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Real documents nest at most a few dozen groups; deeper groups share the state of
// the deepest kept one.
constexpr int MaxDepth = 512;
constexpr size_t MaxFonts = 16384;
constexpr size_t MaxColors = 16384;
// No larger than the toolbar offers: a label of 1,600-point letters is a damaged file.
constexpr int MaxHalfPoints = 2 * LabelDocument::LargestFontSize;
constexpr qsizetype MaxFontNameLength = 256;
constexpr size_t MaxWordLength = 32;
constexpr int MaxFallbackCount = 64;
constexpr int MaxIndent = 31680; // 22 inches in twips
// Paragraph spacing and line heights beyond a few inches are damage.
constexpr int MaxSpacing = 4 * LabelDocument::TwipsPerInch;
constexpr int NoFont = INT_MIN; // the document's default font (\deff)
// A field instruction longer than this is none of ours: its result is read as text.
constexpr qsizetype MaxInstructionLength = 4096;
// Fields inside fields' results deeper than this read as their results.
constexpr size_t MaxFieldNesting = 16;
// A picture larger than a label is damage: its shown size is cut to this, in twips.
constexpr int MaxPictureSide = 22 * LabelDocument::TwipsPerInch;
constexpr int MaxPictureScale = 10000; // percent

using RtfControlWords::Word;
using RtfControlWords::WordEntry;

// Where a group's text goes.
enum class Destination : uint8_t {
    Text,             // the document
    FontTable,        // font names
    ColorTable,       // ';' ends a colour
    Drop,             // read but not shown (the ANSI half of \upr)
    FieldInstruction, // a field's instruction, collected
    FieldResult,      // the result of a merge field, which becomes the field's character
};

struct CharProps {
    int font = NoFont;
    int halfPoints = 24;
    int color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int8_t vertical = 0; // 1 superscript, -1 subscript
    QFont::Capitalization caps = QFont::MixedCase;
    int highlight = 0; // colour numbers, 0 none
    int shading = 0;
    // A merge field's instruction for its character, empty for text.
    QString field;
    // Whether the instruction is a barcode's.
    bool barcode = false;
    // The picture a picture's character holds, null for text.
    std::shared_ptr<const TLabelPicture> picture;
    bool operator==(const CharProps&) const = default;
};

struct ParaProps {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    int lineSpacing = 0; // \sl: at least N twips, exactly -N, or N/240 lines with \slmult1
    bool lineMultiple = false;
    // In twips, sorted, each position once; the leaders one character per stop.
    QList<QTextOption::Tab> tabs;
    QString leaders;
    bool operator==(const ParaProps&) const = default;
};

struct Group {
    CharProps chr;
    ParaProps para;
    int fallbackCount = 1; // \uc
    Destination destination = Destination::Text;
};

// A field being read. The character of a merge field (TLabelField) takes the formatting
// of its result's first character, or the field group's formatting without one.
struct FieldState {
    int depth = 0; // of the field's group
    QString instruction;
    bool unusable = false; // too long, cut short or with a field inside
    int8_t ours = -1;      // not yet known
    bool formatted = false;
    CharProps chr;
    // A merge field in a barcode's instruction, and a barcode.
    bool nested = false;
    bool barcode = false;
};

struct FontEntry {
    QString name;
    int charset = -1;
    int codePage = 0; // from \cpg; 0 = from the charset
};

bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

class Reader {
public:
    Reader(QByteArrayView rtf, QTextCursor& cursor)
        : data_(reinterpret_cast<const unsigned char*>(rtf.data())), size_(size_t(rtf.size())),
          cursor_(cursor) {
        stack_.reserve(8);
        stack_.emplace_back();
    }

    // Reads on until a paragraph ends with at least characters more in the document,
    // or to the end; false at the end. Also inside a paragraph once longParagraph of
    // its characters wait.
    bool Run(qsizetype characters = std::numeric_limits<qsizetype>::max(),
             qsizetype longParagraph = RtfReading::LongParagraph) {
        longParagraph_ = std::max<qsizetype>(1, longParagraph);
        pauseAt_ = characters > std::numeric_limits<qsizetype>::max() - emitted_
                       ? std::numeric_limits<qsizetype>::max()
                       : emitted_ + characters;
        paused_ = false;
        while (pos_ < size_ && !readAgain_) {
            if (!paused_ && Waiting() >= longParagraph_ && emitted_ + Waiting() >= pauseAt_) {
                EmitParagraphSoFar();
                paused_ = true;
            }
            if (paused_) {
                FlushBatch();
                return true;
            }
            if (skipping_) {
                SkipGroup();
                continue;
            }
            const unsigned char c = data_[pos_];
            // Whether this token is the first of its group (line ends and zero
            // bytes are no tokens).
            const bool groupStart = groupStart_;
            if (c != '\r' && c != '\n' && c != 0)
                groupStart_ = false;
            switch (c) {
            case '{':
                ++pos_;
                OpenGroup();
                groupStart_ = true;
                break;
            case '}':
                ++pos_;
                CloseGroup();
                break;
            case '\\':
                ++pos_;
                Control(groupStart);
                break;
            case '\r':
            case '\n':
            case 0:
                ++pos_; // line ends in the file are not text; zero bytes are padding
                break;
            default:
                Text();
                break;
            }
        }
        if (!readAgain_)
            Finish();
        return false;
    }

    // The tables changed while a paragraph was partly in the document: what this
    // reader gave has to go, and the reading starts again without pausing inside
    // paragraphs.
    bool ReadAgain() const { return readAgain_; }

private:
    Group& Top() { return stack_.back(); }

    // ---- Tokens

    void OpenGroup() {
        EndFallback();
        DropLead();
        started_ = true;
        outside_ = false;
        if (stack_.size() >= size_t(MaxDepth)) {
            ++overflow_;
            return;
        }
        Group copy = stack_.back();
        stack_.push_back(copy);
    }

    void CloseGroup() {
        EndFallback();
        DropLead();
        star_ = false;
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (stack_.size() <= 1)
            return; // an extra closing brace
        const Group closing = stack_.back();
        const int depth = int(stack_.size()) - 1;
        if (fontOpen_ && depth <= fontEntryDepth_)
            EndFontEntry();
        if (closing.destination == Destination::ColorTable && colorPending_)
            PushColor();
        if (depth == fontTableDepth_)
            fontTableDepth_ = -1;
        if (!fields_.empty() && fields_.back().depth == depth)
            EndField(closing);
        stack_.pop_back();
        if (stack_.size() == 1) {
            // The document group has closed. Keep its formatting: some writers close
            // it early and carry on with content.
            stack_[0] = closing;
            stack_[0].destination = Destination::Text;
            outside_ = true;
        }
    }

    void Control(bool groupStart) {
        if (pos_ >= size_)
            return;
        const unsigned char c = data_[pos_];
        if (IsLetter(c)) {
            ControlWord();
            return;
        }
        ++pos_;
        if (c == '\'') {
            HexByte();
            return;
        }
        if (c == '*') {
            // Only \* as the first token of a group marks an ignorable destination
            // (Microsoft's RTF 1.9.1 specification: "{\*\destination ...}"). Old StarWriter files
            // also write it after other words ("{\b\*\cs7 text}"); such a \* is
            // ignored, and the word after it is read as any other, so the group's
            // text stays. (LibreOffice skips the rest of the group there when it
            // does not know the word, but keeps the text before it.)
            if (groupStart)
                star_ = true;
            return;
        }
        if (ConsumeFallback())
            return;
        star_ = false;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Byte(c);
            break;
        case '\r':
        case '\n':
            ParagraphEnd();
            break;
        case '~':
            Char(0x00A0);
            break;
        case '-':
            Char(0x00AD);
            break;
        case '_':
            Char(0x2011);
            break;
        default:
            break; // unknown control symbol
        }
    }

    // Reads a control word and its parameter at pos_, clamping both.
    struct Token {
        std::string_view name; // empty when too long to be known
        bool hasParam = false;
        int param = 0;
    };

    Token ReadWord() {
        Token token;
        const size_t start = pos_;
        while (pos_ < size_ && IsLetter(data_[pos_]))
            ++pos_;
        if (pos_ - start <= MaxWordLength)
            token.name =
                std::string_view(reinterpret_cast<const char*>(data_ + start), pos_ - start);
        bool negative = false;
        if (pos_ + 1 < size_ && data_[pos_] == '-' && IsDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        int64_t value = 0;
        while (pos_ < size_ && IsDigit(data_[pos_])) {
            if (value <= int64_t(INT_MAX) + 1)
                value = value * 10 + (data_[pos_] - '0');
            ++pos_;
            token.hasParam = true;
        }
        if (negative)
            value = -value;
        token.param = int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
        if (pos_ < size_ && data_[pos_] == ' ')
            ++pos_; // the delimiter belongs to the word
        return token;
    }

    void SkipBinary(int count) {
        if (count > 0)
            pos_ += std::min(size_t(count), size_ - pos_);
    }

    void ControlWord() {
        const Token token = ReadWord();
        const WordEntry* entry = token.name.empty() ? nullptr : RtfControlWords::Find(token.name);
        const Word word = entry ? entry->word : Word::Unknown;
        if (word == Word::Bin) {
            // The raw bytes are skipped whatever the state, also as a fallback.
            ConsumeFallback();
            SkipBinary(token.param);
            return;
        }
        if (ConsumeFallback())
            return;
        if (star_) {
            star_ = false;
            // An ignorable destination: skipped unless it is one we show.
            if (word != Word::Ud && word != Word::FieldInstruction && word != Word::FieldResult &&
                word != Word::ShapePicture) {
                StartSkip();
                return;
            }
        }
        if (outside_) {
            // Content after the document group closed is kept once control words
            // carry on; stray text right after the final brace is not.
            if (started_)
                outside_ = false;
        }
        DropLead();
        Apply(word, entry, token);
    }

    void Apply(Word word, const WordEntry* entry, const Token& token) {
        Group& g = Top();
        const int p = token.param;
        // Groups beyond the depth cap share a state they must not change.
        const bool frozen = overflow_ > 0;
        switch (word) {
        case Word::Unknown:
        case Word::Bin:
            break;
        case Word::Ansi:
            documentCodePage_ = 1252;
            break;
        case Word::AnsiCpg:
            if (decoder_.Knows(p) && p != RtfCodePages::Symbol)
                documentCodePage_ = p;
            break;
        case Word::Mac:
            documentCodePage_ = 10000;
            break;
        case Word::Pc:
            documentCodePage_ = 437;
            break;
        case Word::Pca:
            documentCodePage_ = 850;
            break;
        case Word::Deff:
            TablesChanging();
            defaultFont_ = p;
            break;
        case Word::Uc:
            if (!frozen)
                g.fallbackCount = std::clamp(p, 0, MaxFallbackCount);
            break;
        case Word::U:
            Unicode(p, g.fallbackCount);
            break;
        case Word::Upr:
            if (!frozen)
                g.destination = Destination::Drop;
            break;
        case Word::Ud:
            if (!frozen && g.destination == Destination::Drop)
                g.destination = Destination::Text;
            break;
        case Word::FontTable:
            if (frozen) {
                StartSkip();
                break;
            }
            g.destination = Destination::FontTable;
            fontTableDepth_ = int(stack_.size()) - 1;
            fontOpen_ = false;
            break;
        case Word::ColorTable:
            if (frozen) {
                StartSkip();
                break;
            }
            g.destination = Destination::ColorTable;
            TablesChanging();
            colors_.clear();
            colorPending_ = false;
            red_ = green_ = blue_ = 0;
            break;
        case Word::SkipDestination:
            StartSkip();
            break;
        case Word::Field:
            if (!frozen)
                StartField();
            break;
        case Word::Picture:
            // A picture in the text becomes its character; one in a merge field's
            // result or hidden text is none.
            if (!frozen && g.destination == Destination::Text && !outside_ && !g.chr.hidden)
                ReadPicture();
            else
                StartSkip();
            break;
        case Word::ShapePicture:
            break; // its group's \pict is read
        case Word::FieldInstruction:
            if (!frozen && !fields_.empty() && fields_.back().ours < 0 &&
                int(stack_.size()) - 1 > fields_.back().depth)
                g.destination = Destination::FieldInstruction;
            else
                StartSkip();
            break;
        case Word::FieldResult:
            // The result of a merge field is read for its formatting only; other
            // fields' results are their text.
            if (!frozen && !fields_.empty() && fields_.back().nested)
                g.destination = Destination::Drop;
            else if (!frozen && !fields_.empty() && int(stack_.size()) - 1 > fields_.back().depth &&
                     Ours(fields_.back()) && g.destination == Destination::Text)
                g.destination = Destination::FieldResult;
            break;
        case Word::FontCharset:
            if (g.destination == Destination::FontTable && fontOpen_)
                fontCharset_ = p;
            break;
        case Word::FontCodePage:
            if (g.destination == Destination::FontTable && fontOpen_)
                fontCodePage_ = p;
            break;
        case Word::FontFamily:
            // Only font tables name families; a group that does outside one is a font
            // entry that strayed out of its table.
            if (!frozen && g.destination == Destination::Text && g.chr.font != NoFont) {
                FlushRun();
                g.destination = Destination::FontTable;
                BeginFontEntry(g.chr.font);
            }
            break;
        case Word::Red:
        case Word::Green:
        case Word::Blue:
            if (g.destination == Destination::ColorTable) {
                const int v = std::clamp(p, 0, 255);
                (word == Word::Red ? red_ : word == Word::Green ? green_ : blue_) = v;
                colorPending_ = true;
            }
            break;
        case Word::Font:
            if (g.destination == Destination::FontTable) {
                BeginFontEntry(p);
            } else if (!frozen) {
                g.chr.font = p;
            }
            break;
        case Word::Plain:
            LeaveStrayFontTable(g);
            if (!frozen)
                g.chr = CharProps();
            break;
        case Word::Bold:
            if (!frozen)
                g.chr.bold = !token.hasParam || p != 0;
            break;
        case Word::Italic:
            if (!frozen)
                g.chr.italic = !token.hasParam || p != 0;
            break;
        case Word::Underline:
            if (!frozen)
                g.chr.underline = !token.hasParam || p != 0;
            break;
        case Word::UnderlineNone:
            if (!frozen)
                g.chr.underline = false;
            break;
        case Word::Strike:
            if (!frozen)
                g.chr.strike = !token.hasParam || p != 0;
            break;
        case Word::FontSize:
            if (!frozen)
                g.chr.halfPoints = p > 0 ? std::min(p, MaxHalfPoints) : 24;
            break;
        case Word::Color:
            if (!frozen)
                g.chr.color = std::max(p, 0);
            break;
        case Word::Hidden:
            if (!frozen)
                g.chr.hidden = !token.hasParam || p != 0;
            break;
        case Word::Caps:
        case Word::SmallCaps:
            if (!frozen)
                g.chr.caps = token.hasParam && p == 0 ? QFont::MixedCase
                             : word == Word::Caps     ? QFont::AllUppercase
                                                      : QFont::SmallCaps;
            break;
        case Word::Highlight:
            if (!frozen)
                g.chr.highlight = std::max(p, 0);
            break;
        case Word::Shading:
            if (!frozen)
                g.chr.shading = std::max(p, 0);
            break;
        case Word::Super:
            if (!frozen)
                g.chr.vertical = 1;
            break;
        case Word::Sub:
            if (!frozen)
                g.chr.vertical = -1;
            break;
        case Word::NoSuperSub:
            if (!frozen)
                g.chr.vertical = 0;
            break;
        case Word::Up:
        case Word::Down:
            // A shift up or down by N half-points (6 without a parameter): shown as
            // super- or subscript; \up0 and \dn0 end the shift.
            if (!frozen) {
                const int shift = !token.hasParam ? 6 : p;
                const int8_t up = shift > 0 ? 1 : shift < 0 ? -1 : 0;
                g.chr.vertical = word == Word::Up ? up : int8_t(-up);
            }
            break;
        case Word::Pard:
            LeaveStrayFontTable(g);
            if (!frozen)
                g.para = ParaProps();
            tabKind_ = QTextOption::LeftTab;
            tabLeader_ = u' ';
            break;
        case Word::AlignLeft:
        case Word::AlignCenter:
        case Word::AlignRight:
        case Word::AlignJustify:
            if (!frozen)
                g.para.align = word == Word::AlignLeft     ? Qt::AlignLeft
                               : word == Word::AlignCenter ? Qt::AlignHCenter
                               : word == Word::AlignRight  ? Qt::AlignRight
                                                           : Qt::AlignJustify;
            break;
        case Word::LeftIndent:
            if (!frozen)
                g.para.left = std::clamp(p, -MaxIndent, MaxIndent);
            break;
        case Word::RightIndent:
            if (!frozen)
                g.para.right = std::clamp(p, -MaxIndent, MaxIndent);
            break;
        case Word::FirstIndent:
            if (!frozen)
                g.para.first = std::clamp(p, -MaxIndent, MaxIndent);
            break;
        case Word::SpaceBefore:
            if (!frozen)
                g.para.before = std::clamp(p, 0, MaxSpacing);
            break;
        case Word::SpaceAfter:
            if (!frozen)
                g.para.after = std::clamp(p, 0, MaxSpacing);
            break;
        case Word::LineSpacing:
            if (!frozen)
                g.para.lineSpacing = std::clamp(p, -MaxSpacing, MaxSpacing);
            break;
        case Word::LineMultiple:
            if (!frozen)
                g.para.lineMultiple = !token.hasParam || p != 0;
            break;
        case Word::TabKind:
            tabKind_ = entry->ch == u'r'   ? QTextOption::RightTab
                       : entry->ch == u'c' ? QTextOption::CenterTab
                                           : QTextOption::DelimiterTab;
            break;
        case Word::TabLeader:
            tabLeader_ = entry->ch;
            break;
        case Word::TabStop:
            if (!frozen)
                AddTab(g.para, std::clamp(p, 0, MaxIndent));
            tabKind_ = QTextOption::LeftTab;
            tabLeader_ = u' ';
            break;
        case Word::Par:
            LeaveStrayFontTable(g);
            ParagraphEnd();
            break;
        case Word::Line:
            Char(QChar::LineSeparator);
            break;
        case Word::Tab:
            Char(u'\t');
            break;
        case Word::Cell:
            if (Top().destination == Destination::Text && !outside_ && !Top().chr.hidden)
                cellPending_ = true;
            break;
        case Word::Row:
        case Word::Page:
            // Rows, pages, columns and sections end a paragraph that has text; the
            // label holds one page.
            cellPending_ = false;
            if (Top().destination == Destination::Text && paragraphHasContent_)
                ParagraphEnd();
            break;
        case Word::Character:
            Char(entry->ch);
            break;
        }
    }

    // A tab stop takes the kind and leader read before it; one at a position taken
    // replaces it.
    void AddTab(ParaProps& para, int position) {
        QList<QTextOption::Tab>& tabs = para.tabs;
        const auto at =
            std::lower_bound(tabs.begin(), tabs.end(), position,
                             [](const QTextOption::Tab& tab, int p) { return tab.position < p; });
        const qsizetype index = at - tabs.begin();
        const QTextOption::Tab tab(position, tabKind_,
                                   tabKind_ == QTextOption::DelimiterTab ? QChar(u'.') : QChar());
        if (at != tabs.end() && at->position == position) {
            tabs[index] = tab;
            para.leaders[index] = tabLeader_;
        } else if (tabs.size() < LabelDocument::MaxTabStops) {
            tabs.insert(index, tab);
            para.leaders.insert(index, tabLeader_);
        }
    }

    // A body written inside an unclosed font table: the table ends at the first
    // paragraph word at its own level, and the word then applies to the body.
    void LeaveStrayFontTable(Group& g) {
        if (g.destination != Destination::FontTable || int(stack_.size()) - 1 != fontTableDepth_)
            return;
        EndFontEntry();
        g.destination = Destination::Text;
        fontTableDepth_ = -1;
    }

    void HexByte() {
        // Up to two hex digits; a malformed escape still takes its two characters
        // (but never a brace or backslash) and gives no character.
        const size_t escapeStart = pos_ - 2;
        int value = 0;
        bool valid = true;
        int taken = 0;
        while (taken < 2 && pos_ < size_) {
            const unsigned char c = data_[pos_];
            if (c == '\\' || c == '{' || c == '}')
                break;
            const int h = HexValue(c);
            if (h < 0)
                valid = false;
            value = value * 16 + std::max(h, 0);
            ++pos_;
            ++taken;
        }
        if (ConsumeFallback())
            return;
        star_ = false;
        if (!valid || taken < 2) {
            DropLead();
            return;
        }
        if (outside_)
            return;
        if (value == '\r' || value == '\n') {
            // An escaped line end is a real one in the text.
            DropLead();
            // \'0d\'0a is one line end.
            const bool pair = value == '\n' && escapeStart == carriageReturnEnd_;
            if (value == '\r')
                carriageReturnEnd_ = pos_;
            if (Top().destination == Destination::Text && !pair && !Top().chr.hidden)
                ParagraphEnd();
            return;
        }
        Byte(static_cast<unsigned char>(value));
    }

    void Text() {
        if (ConsumeFallback()) {
            ++pos_;
            return;
        }
        star_ = false;
        if (outside_) {
            ++pos_;
            return;
        }
        const Group& g = Top();
        if (g.destination == Destination::Text && !g.chr.hidden && lead_ < 0 && !highSurrogate_ &&
            data_[pos_] >= 0x20 && data_[pos_] < 0x80) {
            // A run of plain ASCII: appended at once, a huge one in parts, so that a
            // reading can pause inside it.
            const size_t start = pos_;
            const size_t end = std::min(size_, pos_ + size_t(longParagraph_));
            while (pos_ < end) {
                const unsigned char c = data_[pos_];
                if (c < 0x20 || c >= 0x80 || c == '\\' || c == '{' || c == '}')
                    break;
                ++pos_;
            }
            AppendAscii(reinterpret_cast<const char*>(data_ + start), qsizetype(pos_ - start));
            return;
        }
        Byte(data_[pos_++]);
    }

    // ---- Characters

    // A byte of text, escaped or not, in the code page of the current font.
    void Byte(unsigned char b) {
        Group& g = Top();
        if (g.destination == Destination::ColorTable) {
            if (b == ';')
                PushColor();
            return;
        }
        if (g.destination == Destination::FontTable && b == ';' && lead_ < 0) {
            EndFontEntry();
            return;
        }
        const int codePage = CurrentCodePage();
        if (lead_ >= 0) {
            const QString pair = decoder_.Pair(leadCodePage_, static_cast<unsigned char>(lead_), b);
            lead_ = -1;
            for (QChar ch : pair)
                Emit(ch.unicode());
            return;
        }
        if (RtfCodePages::IsLeadByte(codePage, b)) {
            lead_ = b;
            leadCodePage_ = codePage;
            return;
        }
        Emit(decoder_.Byte(codePage, b));
    }

    // A character given as itself (\uN, control words for characters).
    void Char(char16_t c) {
        DropLead();
        Emit(c);
    }

    void Unicode(int value, int fallbackCount) {
        // A signed 16-bit value (some writers give it unsigned); others are damage.
        if (value >= -32768 && value < 0)
            value += 65536;
        Char(value >= 0 && value <= 0xFFFF ? char16_t(value) : char16_t(0xFFFD));
        fallbackLeft_ = fallbackCount;
    }

    void Emit(char16_t c) {
        if (outside_)
            return;
        Group& g = Top();
        switch (g.destination) {
        case Destination::FontTable:
            if (fontOpen_ && fontName_.size() < MaxFontNameLength && c >= 0x20)
                fontName_.append(QChar(c));
            return;
        case Destination::ColorTable:
            if (c == u';')
                PushColor();
            return;
        case Destination::Drop:
            return;
        case Destination::FieldInstruction:
            if (!fields_.empty()) {
                FieldState& field = fields_.back();
                if (field.instruction.size() >= MaxInstructionLength)
                    field.unusable = true;
                else if (TLabelBarcode::IsBarcodeInstruction(field.instruction))
                    field.instruction.append(TLabelBarcode::InstructionCharacter(QChar(c)));
                else
                    field.instruction.append(QChar(c));
            }
            return;
        case Destination::FieldResult:
            for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
                if (it->ours == 1) {
                    if (!it->formatted && !g.chr.hidden) {
                        it->chr = g.chr;
                        it->formatted = true;
                    }
                    break;
                }
            }
            return;
        case Destination::Text:
            break;
        }
        if (g.chr.hidden)
            return;
        if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) {
            ParagraphEnd();
            return;
        }
        if (c < 0x20 && c != u'\t')
            return;
        // Frame and object markers would change the document's structure.
        if (c == 0xFDD0 || c == 0xFDD1 || c == QChar::ObjectReplacementCharacter || c == 0xFFFE ||
            c == 0xFFFF)
            c = 0xFFFD;
        Append(c);
    }

    void Append(char16_t c) {
        if (highSurrogate_) {
            const char16_t high = highSurrogate_;
            highSurrogate_ = 0;
            if (IsLowSurrogate(c)) {
                run_.append(QChar(high));
                run_.append(QChar(c));
                return;
            }
            run_.append(QChar(0xFFFD));
        }
        if (IsLowSurrogate(c))
            c = 0xFFFD;
        PrepareContent();
        if (IsHighSurrogate(c)) {
            highSurrogate_ = c;
            return;
        }
        run_.append(QChar(c));
    }

    void AppendAscii(const char* text, qsizetype length) {
        PrepareContent();
        run_.append(QLatin1StringView(text, length));
    }

    // Before content: separate table cells and begin a run in the current formatting.
    void PrepareContent() {
        const Group& g = Top();
        if (!run_.isEmpty() && !(runProps_ == g.chr))
            FlushRun();
        if (run_.isEmpty())
            runProps_ = g.chr;
        if (cellPending_) {
            cellPending_ = false;
            run_.append(QChar(u'\t'));
        }
        paragraphHasContent_ = true;
        lastContentPara_ = g.para;
        lastContentChr_ = g.chr;
    }

    // ---- Fields

    void StartField() {
        const int depth = int(stack_.size()) - 1;
        if (Top().destination == Destination::FieldInstruction) {
            if (StartNestedField(depth))
                return;
            // A field inside an instruction (IF, ...) makes one no merge field.
            if (!fields_.empty())
                fields_.back().unusable = true;
            StartSkip();
            return;
        }
        if (depth < 1 || fields_.size() >= MaxFieldNesting ||
            (!fields_.empty() && fields_.back().depth >= depth))
            return;
        FieldState field;
        field.depth = depth;
        fields_.push_back(std::move(field));
    }

    // A merge field in a barcode's data, which Word nests in the barcode's instruction.
    bool StartNestedField(int depth) {
        if (fields_.empty() || fields_.size() >= MaxFieldNesting || fields_.back().nested ||
            !TLabelBarcode::IsBarcodeInstruction(fields_.back().instruction))
            return false;
        FieldState field;
        field.depth = depth;
        field.nested = true;
        fields_.push_back(std::move(field));
        return true;
    }

    // A nested field's group closes: the barcode's instruction holds it.
    void EndNestedField(FieldState& field) {
        FieldState& barcode = fields_.back();
        const std::optional<TLabelField> found =
            field.unusable ? std::nullopt : TLabelField::FromInstruction(field.instruction);
        if (found && barcode.instruction.size() < MaxInstructionLength)
            barcode.instruction += TLabelBarcode::NestedField(*found);
        else
            barcode.unusable = true;
    }

    // Whether a field is a merge field or a barcode, known once its instruction is read;
    // its instruction is then kept as the program writes it.
    static bool Ours(FieldState& field) {
        if (field.ours < 0) {
            const std::optional<TLabelField> found =
                field.unusable ? std::nullopt : TLabelField::FromInstruction(field.instruction);
            const std::optional<TLabelBarcode> barcode =
                found || field.unusable || field.nested
                    ? std::nullopt
                    : TLabelBarcode::FromInstruction(field.instruction);
            field.ours = found || barcode ? 1 : 0;
            field.barcode = barcode.has_value();
            field.instruction = found     ? found->Instruction()
                                : barcode ? barcode->Instruction()
                                          : QString();
        }
        return field.ours == 1;
    }

    // The field's group closes: a merge field in the text becomes its character.
    void EndField(const Group& fieldGroup) {
        FieldState field = std::move(fields_.back());
        fields_.pop_back();
        if (field.nested && !fields_.empty()) {
            EndNestedField(field);
            return;
        }
        if (!Ours(field) || fieldGroup.destination != Destination::Text || outside_)
            return;
        CharProps props = field.formatted ? field.chr : fieldGroup.chr;
        if (props.hidden)
            return;
        DropLead();
        PrepareContent();
        FlushRun();
        props.field = field.instruction;
        props.barcode = field.barcode;
        runProps_ = props;
        run_.append(QChar(QChar::ObjectReplacementCharacter));
        TakeRun();
    }

    // ---- Pictures

    // Reads the rest of a \pict group: its size words and its data, in hexadecimal
    // (any other bytes between the digits are passed over) or \binN bytes. Groups
    // inside it (\*\picprop, \*\blipuid) are skipped. A PNG or JPEG picture becomes
    // one character in the group's formatting; other kinds and data are nothing.
    void ReadPicture() {
        bool blip = false;
        int width = 0, height = 0, goalWidth = 0, goalHeight = 0;
        int scaleX = 100, scaleY = 100;
        QByteArray data;
        int high = -1; // a hex digit waiting for its pair
        size_t nesting = 0;
        bool closed = false;
        while (pos_ < size_ && !closed) {
            const unsigned char c = data_[pos_++];
            if (c == '{') {
                ++nesting;
            } else if (c == '}') {
                if (nesting == 0)
                    closed = true;
                else
                    --nesting;
            } else if (c == '\\' && pos_ < size_) {
                if (!IsLetter(data_[pos_])) {
                    ++pos_;
                    continue;
                }
                const Token token = ReadWord();
                if (token.name == "bin") {
                    const size_t count =
                        token.param > 0 ? std::min(size_t(token.param), size_ - pos_) : 0;
                    if (nesting == 0)
                        data.append(reinterpret_cast<const char*>(data_ + pos_), qsizetype(count));
                    pos_ += count;
                    continue;
                }
                if (nesting > 0)
                    continue;
                const std::string_view name = token.name;
                if (name == "pngblip" || name == "jpegblip")
                    blip = true;
                else if (name == "picw")
                    width = token.param;
                else if (name == "pich")
                    height = token.param;
                else if (name == "picwgoal")
                    goalWidth = token.param;
                else if (name == "pichgoal")
                    goalHeight = token.param;
                else if (name == "picscalex")
                    scaleX = token.param;
                else if (name == "picscaley")
                    scaleY = token.param;
            } else if (nesting == 0) {
                if (const int h = HexValue(c); h >= 0) {
                    if (high < 0) {
                        high = h;
                    } else {
                        data.append(char(high * 16 + h));
                        high = -1;
                    }
                }
            }
        }
        if (blip) {
            // The size comes after the data is known: without any size words the
            // picture is shown at its own pixels' size.
            std::optional<TLabelPicture> picture = TLabelPicture::FromData(std::move(data), {});
            if (picture) {
                picture->shown =
                    QSizeF(ShownLength(goalWidth, width, picture->pixels.width(), scaleX),
                           ShownLength(goalHeight, height, picture->pixels.height(), scaleY));
                CharProps props = Top().chr;
                props.picture = std::make_shared<const TLabelPicture>(*std::move(picture));
                DropLead();
                PrepareContent();
                FlushRun();
                runProps_ = std::move(props);
                run_.append(QChar(QChar::ObjectReplacementCharacter));
                TakeRun();
            }
        }
        if (closed)
            CloseGroup();
    }

    // A picture's shown side in twips: its goal, or without one its \picw or \pich,
    // which bitmaps (PNG and JPEG are, to writers without goals) give in pixels of
    // 96 per inch, or else its data's pixels; times its scale in percent.
    static qreal ShownLength(int goal, int written, int pixels, int scale) {
        const qreal twips = goal > 0
                                ? qreal(goal)
                                : qreal(written > 0 ? written : pixels) *
                                      LabelDocument::TwipsPerInch / Lengths::DesignPixelsPerInch;
        const int percent = scale > 0 ? std::min(scale, MaxPictureScale) : 100;
        return std::clamp<qreal>(twips * percent / 100.0, 1.0, MaxPictureSide);
    }

    // A paragraph's runs wait for its end, when its own formats are known, so that
    // each paragraph costs the document one block and one insertion per run.
    void FlushRun() {
        if (highSurrogate_) {
            highSurrogate_ = 0;
            run_.append(QChar(0xFFFD));
        }
        TakeRun();
    }

    // The run so far joins the paragraph's runs; a high surrogate stays waiting for
    // its pair, in the run's format.
    void TakeRun() {
        if (run_.isEmpty())
            return;
        runsLength_ += run_.size();
        runs_.emplace_back(std::move(run_), runProps_);
        run_ = QString();
    }

    qsizetype Waiting() const { return runsLength_ + run_.size(); }

    void ParagraphEnd() {
        if (outside_ || Top().destination != Destination::Text)
            return;
        DropLead();
        FlushRun();
        cellPending_ = false;
        EmitParagraph(Top().para, Top().chr);
        paragraphHasContent_ = false;
    }

    // Each call into the document costs far more than the text it carries, so
    // text goes in batches: runs of one format, and the paragraph breaks between
    // them where the next paragraph has the same block format and its mark the
    // batch's format, which is what inserting a paragraph separator gives it.
    void EmitParagraph(const ParaProps& para, const CharProps& mark) {
        if (paragraphOpen_) {
            // Its block went in before its end was read: it gets the formats known now,
            // as if it had gone in whole.
            paragraphOpen_ = false;
            FlushBatch();
            cursor_.setBlockFormat(BlockFormat(para));
            cursor_.setBlockCharFormat(CharFormat(mark));
            lastPara_ = para;
        } else {
            StartParagraph(para, mark);
        }
        EmitRuns();
        paused_ = emitted_ >= pauseAt_;
    }

    // The text of the paragraph so far goes into the document, in a block with the
    // formats read so far, which its end replaces: what the document holds at the
    // end does not depend on where this happened.
    void EmitParagraphSoFar() {
        TakeRun();
        if (runs_.empty())
            return;
        if (!paragraphOpen_) {
            StartParagraph(lastContentPara_, lastContentChr_);
            paragraphOpen_ = true;
        }
        EmitRuns();
        FlushBatch();
    }

    void StartParagraph(const ParaProps& para, const CharProps& mark) {
        if (paragraphs_++ == 0) {
            // The first paragraph goes into the cursor's block.
            FlushBatch();
            cursor_.setBlockFormat(BlockFormat(para));
            cursor_.setBlockCharFormat(CharFormat(mark));
        } else if (batchStarted_ && para == lastPara_ && mark == batchProps_) {
            batch_.append(QChar(QChar::ParagraphSeparator));
        } else {
            FlushBatch();
            cursor_.insertBlock(BlockFormat(para), CharFormat(mark));
        }
        lastPara_ = para;
        emitted_ += 1;
    }

    void EmitRuns() {
        for (auto& [text, props] : runs_) {
            emitted_ += text.size();
            if (!batchStarted_ || !(props == batchProps_)) {
                FlushBatch();
                batchProps_ = props;
                batchStarted_ = true;
            }
            batch_.append(text);
        }
        runs_.clear();
        runsLength_ = 0;
    }

    // Before the font or colour table or \deff changes: text waiting in the batch
    // keeps the formats it was read in. (Tables after the text are damage; they must
    // not reach back, and a reading in parts flushes the batch at other places.) The
    // text of the paragraph being read takes the tables its end sees, so a paragraph
    // partly in the document has to be read again.
    void TablesChanging() {
        if (paragraphOpen_)
            readAgain_ = true;
        FlushBatch();
        ++tablesVersion_;
    }

    void FlushBatch() {
        if (batch_.isEmpty())
            return;
        const QTextCharFormat format = CharFormat(batchProps_);
        // A symbol font's characters, also when written at U+F0xx, are kept at the
        // byte's code; the run's font decides, as it does for the writer.
        if (format.hasProperty(SymbolFonts::SymbolCharsetProperty))
            for (QChar& ch : batch_)
                if (const int byte = SymbolFonts::SymbolByte(ch.unicode()); byte >= 0)
                    ch = QChar(char16_t(byte));
        cursor_.insertText(batch_, format);
        batch_.clear();
    }

    static QTextBlockFormat BlockFormat(const ParaProps& para) {
        QTextBlockFormat block;
        block.setAlignment(para.align);
        if (para.left)
            block.setLeftMargin(para.left);
        if (para.right)
            block.setRightMargin(para.right);
        if (para.first)
            block.setTextIndent(para.first);
        if (para.before)
            block.setTopMargin(para.before);
        if (para.after)
            block.setBottomMargin(para.after);
        if (para.lineSpacing < 0)
            block.setLineHeight(-para.lineSpacing, QTextBlockFormat::FixedHeight);
        else if (para.lineSpacing > 0 && para.lineMultiple && para.lineSpacing != 240)
            block.setLineHeight(para.lineSpacing * 100.0 / 240,
                                QTextBlockFormat::ProportionalHeight);
        else if (para.lineSpacing > 0)
            block.setLineHeight(para.lineSpacing, QTextBlockFormat::MinimumHeight);
        if (!para.tabs.isEmpty()) {
            block.setTabPositions(para.tabs);
            if (para.leaders.count(u' ') != para.leaders.size())
                block.setProperty(LabelDocument::TabLeadersProperty, para.leaders);
        }
        return block;
    }

    // A last paragraph without a paragraph mark still counts; a final mark ends
    // the last paragraph and starts none.
    void Finish() {
        DropLead();
        // Fields still open at the end; one cut short in its instruction is none.
        while (!fields_.empty()) {
            if (Top().destination == Destination::FieldInstruction)
                fields_.back().unusable = true;
            const int depth = fields_.back().depth;
            EndField(depth < int(stack_.size()) ? stack_[size_t(depth)] : Top());
        }
        FlushRun();
        if (paragraphHasContent_)
            EmitParagraph(lastContentPara_, lastContentChr_);
        FlushBatch();
    }

    // ---- Fallbacks of \uN and double-byte lead bytes

    bool ConsumeFallback() {
        if (fallbackLeft_ <= 0)
            return false;
        --fallbackLeft_;
        return true;
    }

    void EndFallback() { fallbackLeft_ = 0; }

    void DropLead() {
        if (lead_ >= 0) {
            lead_ = -1;
            Emit(0xFFFD);
        }
    }

    // ---- Skipped destinations

    void StartSkip() {
        skipping_ = true;
        skipNesting_ = 0;
        star_ = false;
    }

    // Skips to the end of the current group, honouring escapes and \bin.
    void SkipGroup() {
        while (pos_ < size_) {
            const unsigned char c = data_[pos_++];
            if (c == '{') {
                ++skipNesting_;
            } else if (c == '}') {
                if (skipNesting_ == 0) {
                    skipping_ = false;
                    CloseGroup();
                    return;
                }
                --skipNesting_;
            } else if (c == '\\' && pos_ < size_) {
                if (IsLetter(data_[pos_])) {
                    const Token token = ReadWord();
                    if (token.name == "bin")
                        SkipBinary(token.param);
                } else {
                    ++pos_;
                }
            }
        }
    }

    // ---- Font and colour tables

    void BeginFontEntry(int number) {
        EndFontEntry();
        fontOpen_ = true;
        fontEntryDepth_ = int(stack_.size()) - 1;
        fontNumber_ = number;
        fontCharset_ = -1;
        fontCodePage_ = 0;
        fontName_.clear();
    }

    void EndFontEntry() {
        if (!fontOpen_)
            return;
        fontOpen_ = false;
        if (fonts_.size() >= MaxFonts && !fonts_.count(fontNumber_))
            return;
        TablesChanging();
        FontEntry& entry = fonts_[fontNumber_];
        entry.name = fontName_.trimmed();
        entry.charset = fontCharset_;
        entry.codePage = fontCodePage_;
        fontName_.clear();
    }

    void PushColor() {
        TablesChanging();
        if (colors_.size() < MaxColors)
            colors_.push_back(colorPending_ ? QColor(red_, green_, blue_) : QColor());
        colorPending_ = false;
        red_ = green_ = blue_ = 0;
    }

    QColor ColorNumber(int number) const {
        return number >= 0 && size_t(number) < colors_.size() ? colors_[size_t(number)] : QColor();
    }

    const FontEntry* FindFont(int number) const {
        auto it = fonts_.find(number == NoFont ? defaultFont_ : number);
        if (it == fonts_.end() && number != NoFont)
            it = fonts_.find(defaultFont_);
        return it == fonts_.end() ? nullptr : &it->second;
    }

    int CodePageOf(const FontEntry* font) {
        if (!font)
            return documentCodePage_;
        if (font->charset == 2)
            return RtfCodePages::Symbol;
        if (font->codePage > 0 && decoder_.Knows(font->codePage))
            return font->codePage;
        const int page = RtfCodePages::ForCharset(font->charset, documentCodePage_);
        return decoder_.Knows(page) ? page : documentCodePage_;
    }

    int CurrentCodePage() {
        const Group& g = Top();
        if (g.destination == Destination::FontTable) {
            if (fontCodePage_ > 0 && decoder_.Knows(fontCodePage_))
                return fontCodePage_;
            // Names of symbol fonts are ordinary text.
            const int page = fontCharset_ == 2
                                 ? 1252
                                 : RtfCodePages::ForCharset(fontCharset_, documentCodePage_);
            return decoder_.Knows(page) ? page : documentCodePage_;
        }
        if (cachedVersion_ != tablesVersion_ || cachedFont_ != g.chr.font ||
            cachedDocumentPage_ != documentCodePage_) {
            cachedVersion_ = tablesVersion_;
            cachedFont_ = g.chr.font;
            cachedDocumentPage_ = documentCodePage_;
            cachedCodePage_ = CodePageOf(FindFont(g.chr.font));
        }
        return cachedCodePage_;
    }

    QTextCharFormat CharFormat(const CharProps& props) {
        // Documents alternate between a few formats: remember the recent ones.
        for (const CachedFormat& cached : formats_)
            if (cached.version == tablesVersion_ && cached.props == props)
                return cached.format;
        QTextCharFormat format;
        if (const FontEntry* font = FindFont(props.font)) {
            if (!font->name.isEmpty()) {
                LabelDocument::SetFontFamily(format, font->name);
            }
            if (font->charset == 2)
                format.setProperty(SymbolFonts::SymbolCharsetProperty, true);
        }
        format.setFontPointSize(props.halfPoints / 2.0);
        if (props.bold)
            format.setFontWeight(QFont::Bold);
        if (props.italic)
            format.setFontItalic(true);
        if (props.underline)
            format.setFontUnderline(true);
        if (props.strike)
            format.setFontStrikeOut(true);
        if (props.vertical)
            format.setVerticalAlignment(props.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                           : QTextCharFormat::AlignSubScript);
        if (props.caps != QFont::MixedCase)
            format.setFontCapitalization(props.caps);
        if (!props.field.isEmpty() && props.barcode) {
            format.setObjectType(LabelDocument::BarcodeObjectType);
            format.setProperty(LabelDocument::BarcodeInstructionProperty, props.field);
        } else if (!props.field.isEmpty()) {
            format.setObjectType(LabelDocument::FieldObjectType);
            format.setProperty(LabelDocument::FieldInstructionProperty, props.field);
        }
        if (props.picture)
            LabelDocument::SetPicture(format, *props.picture);
        if (const QColor color = ColorNumber(props.color); color.isValid())
            format.setForeground(color);
        // A highlight lies over the shading; the shading is kept all the same.
        // Background 0 is none, whatever the table's first colour.
        const QColor highlight = props.highlight > 0 ? ColorNumber(props.highlight) : QColor();
        const QColor shading = props.shading > 0 ? ColorNumber(props.shading) : QColor();
        if (shading.isValid())
            format.setProperty(LabelDocument::ShadingProperty, shading);
        if (highlight.isValid() || shading.isValid())
            format.setBackground(highlight.isValid() ? highlight : shading);
        formats_[nextFormat_] = CachedFormat{props, tablesVersion_, format};
        nextFormat_ = (nextFormat_ + 1) % formats_.size();
        return format;
    }

    const unsigned char* data_;
    size_t size_;
    size_t pos_ = 0;
    QTextCursor& cursor_;
    RtfCodePageDecoder decoder_;

    std::vector<Group> stack_;
    int overflow_ = 0; // groups opened beyond the depth cap
    bool skipping_ = false;
    size_t skipNesting_ = 0;
    bool star_ = false;
    bool groupStart_ = false; // the next token is the first of its group
    int fallbackLeft_ = 0;
    bool started_ = false; // a group has been opened
    bool outside_ = true;  // before the document group or after it closed

    int documentCodePage_ = 1252;
    int defaultFont_ = 0;

    std::unordered_map<int, FontEntry> fonts_;
    int fontTableDepth_ = -1; // the font table group's depth, -1 outside one
    bool fontOpen_ = false;
    int fontEntryDepth_ = 0;
    int fontNumber_ = 0;
    int fontCharset_ = -1;
    int fontCodePage_ = 0;
    QString fontName_;

    std::vector<FieldState> fields_; // open fields, the innermost last

    std::vector<QColor> colors_;
    bool colorPending_ = false;
    int red_ = 0, green_ = 0, blue_ = 0;

    // Counts changes of the font and colour tables and \deff, which change what a
    // format or code page lookup gives.
    uint64_t tablesVersion_ = 1;
    uint64_t cachedVersion_ = 0;
    int cachedFont_ = NoFont;
    int cachedDocumentPage_ = 0;
    int cachedCodePage_ = 1252;

    int lead_ = -1; // a double-byte lead byte waiting for its trail byte
    int leadCodePage_ = 0;
    char16_t highSurrogate_ = 0;
    size_t carriageReturnEnd_ = SIZE_MAX; // where the last \'0d escape ended

    QString run_;
    CharProps runProps_;
    bool cellPending_ = false;
    // The kind and leader of the next tab stop.
    QTextOption::TabType tabKind_ = QTextOption::LeftTab;
    char16_t tabLeader_ = u' ';
    std::vector<std::pair<QString, CharProps>> runs_; // of the current paragraph
    qsizetype runsLength_ = 0;
    // The current paragraph's block and part of its text are in the document.
    bool paragraphOpen_ = false;
    size_t paragraphs_ = 0;
    // Characters and paragraph marks given to the document, and where Run pauses.
    qsizetype emitted_ = 0;
    qsizetype pauseAt_ = 0;
    qsizetype longParagraph_ = RtfReading::LongParagraph;
    bool paused_ = false;
    bool readAgain_ = false;
    ParaProps lastPara_;
    QString batch_;
    CharProps batchProps_;
    bool batchStarted_ = false;
    bool paragraphHasContent_ = false;
    ParaProps lastContentPara_;
    CharProps lastContentChr_;

    struct CachedFormat {
        CharProps props;
        uint64_t version = 0; // never a tables version
        QTextCharFormat format;
    };
    std::array<CachedFormat, 8> formats_;
    size_t nextFormat_ = 0;
};

} // namespace

void ReadRtf(QByteArrayView rtf, QTextCursor& cursor) {
    cursor.beginEditBlock();
    Reader reader(rtf, cursor);
    reader.Run();
    cursor.endEditBlock();
}

class RtfReading::Reader : public ::Reader {
    using ::Reader::Reader;
};

RtfReading::RtfReading(QByteArray buffer, QByteArrayView rtf, QTextDocument* document)
    : buffer_(std::move(buffer)), cursor_(std::make_unique<QTextCursor>(document)) {
    // Shared bytes stay as they are: a change by another sharer copies them first.
    Q_ASSERT(rtf.isEmpty() || (rtf.data() >= buffer_.constData() &&
                               rtf.data() + rtf.size() <= buffer_.constData() + buffer_.size()));
    Start(rtf);
}

RtfReading::RtfReading(QByteArray rtf, QTextDocument* document)
    : buffer_(std::move(rtf)), cursor_(std::make_unique<QTextCursor>(document)) {
    // Read later: bytes another owns (QByteArray::fromRawData) may be gone by then.
    buffer_.detach();
    Start(buffer_);
}

void RtfReading::Start(QByteArrayView rtf) {
    rtf_ = rtf;
    cursor_->movePosition(QTextCursor::End);
    start_ = cursor_->position();
    reader_ = std::make_unique<Reader>(rtf, *cursor_);
}

RtfReading::~RtfReading() = default;

void RtfReading::SetLongParagraph(qsizetype characters) {
    longParagraph_ = characters;
}

bool RtfReading::Continue(qsizetype characters) {
    if (!reader_)
        return false;
    characters = std::max<qsizetype>(1, characters);
    cursor_->beginEditBlock();
    bool more = reader_->Run(characters, longParagraph_);
    if (reader_->ReadAgain()) {
        // A table inside a huge paragraph (damage): the text read so far goes and is
        // read again, in parts that end at paragraph ends only. The first paragraph's
        // formats are set again, as every reading sets them.
        QTextCursor given(cursor_->document());
        given.setPosition(start_);
        given.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        given.removeSelectedText();
        cursor_->movePosition(QTextCursor::End);
        longParagraph_ = std::numeric_limits<qsizetype>::max();
        reader_ = std::make_unique<Reader>(rtf_, *cursor_);
        more = reader_->Run(characters, longParagraph_);
    }
    cursor_->endEditBlock();
    if (!more)
        reader_.reset();
    return more;
}
