/*
 * Turns a text document into RTF in two passes over its blocks. The first pass sorts each block's
 * fragments into runs and gives every font and colour it meets a number, because the font and
 * colour tables stand ahead of the text that refers to them. The second pass writes the tables'
 * users: paragraph properties, then one brace group per run. Both passes walk the blocks in the
 * same order and meet through lists indexed by block, so the document must not change between
 * them. Output gathers in one byte buffer, beside a flag telling whether the last control word
 * still needs a space before plain text.
 */
#include "RtfWriter.h"

#include "LabelBarcode.h"
#include "LabelDocumentFormat.h"
#include "LabelField.h"
#include "LabelPicture.h"
#include "base/Windows1252.h"
#include "fonts/SymbolFontCache.h"
#include "fonts/SymbolFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>
#include <vector>

namespace {

// One entry of the font table. A family can be listed twice, once as a symbol font and once not,
// because the two are written with different \fcharset values.
struct FontKey {
    QString family;
    bool symbol = false;
    bool operator==(const FontKey&) const = default;
};

// The attributes one run is written with.
struct RunProps {
    int font = 0;
    // In half points, the unit of \fs: 24 is 12 pt.
    int halfPoints = 24;
    // An index into the colour table, as highlight and shading are. 0 is the table's automatic
    // entry, and OpenRun writes no control word for it.
    int color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // 1 for superscript, -1 for subscript, 0 for neither.
    int vertical = 0;
    QFont::Capitalization caps = QFont::MixedCase;
    int highlight = 0;
    int shading = 0;
    // CollectBlock joins neighbouring text runs by this comparison. A new member takes part in it
    // without further work, but reaches the output only once RunFor sets it and OpenRun writes it.
    bool operator==(const RunProps&) const = default;
};

// The RTF font family of a font, for readers that substitute missing fonts.
const char* FamilyWord(const QString& family, bool symbol, SymbolFontCache& fonts) {
    if (symbol)
        return "\\ftech";
    // The names must be in lower case, since they are compared with the lower-cased family.
    static const struct {
        const char* name;
        const char* word;
    } known[] = {
        {"arial", "\\fswiss"},
        {"helvetica", "\\fswiss"},
        {"liberation sans", "\\fswiss"},
        {"dejavu sans", "\\fswiss"},
        {"tahoma", "\\fswiss"},
        {"verdana", "\\fswiss"},
        {"calibri", "\\fswiss"},
        {"segoe ui", "\\fswiss"},
        {"times new roman", "\\froman"},
        {"times", "\\froman"},
        {"liberation serif", "\\froman"},
        {"dejavu serif", "\\froman"},
        {"georgia", "\\froman"},
        {"cambria", "\\froman"},
        {"garamond", "\\froman"},
        {"courier new", "\\fmodern"},
        {"courier", "\\fmodern"},
        {"liberation mono", "\\fmodern"},
        {"dejavu sans mono", "\\fmodern"},
        {"consolas", "\\fmodern"},
        {"comic sans ms", "\\fscript"},
    };
    const QString lower = family.toLower();
    for (const auto& k : known)
        if (lower == QLatin1StringView(k.name))
            return k.word;
    // Asked only for families the list does not name, so Courier New is \fmodern whatever the
    // cache would say.
    if (fonts.IsFixedPitch(family))
        return "\\fmodern";
    return "\\fnil";
}

// Holds the state of one writing. Nothing here is cleared between calls, so a Writer serves a
// single call of Write. The symbol font cache is held by reference and must outlive it.
class Writer {
public:
    Writer(const QTextDocument* document, SymbolFontCache& symbols)
        : document_(document), symbols_(symbols), defaultFont_(document->defaultFont()) {}

    QByteArray Write() {
        // Font 0 is the document's default font, which \deff0 names.
        FontIndex(
            FontKey{defaultFont_.family(), IsSymbol(QTextCharFormat(), defaultFont_.family())});
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next())
            CollectBlock(block);

        // A guess at the size that saves regrowing the buffer; longer output still fits, as the
        // array grows.
        out_.reserve(256 + document_->characterCount() * 2);
        out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        // The position in fonts_ is the number that \f uses in the runs, so the list must be
        // written in order and whole. Arial as the first font gives {\f0\fswiss\fcharset0 Arial;}.
        // The space after \fcharset ends that control word and is not part of the name.
        for (size_t i = 0; i < fonts_.size(); ++i) {
            out_ += "{\\f" + QByteArray::number(qulonglong(i)) +
                    FamilyWord(fonts_[i].family, fonts_[i].symbol, symbols_) +
                    (fonts_[i].symbol ? "\\fcharset2 " : "\\fcharset0 ");
            WriteFontName(fonts_[i].family);
            out_ += ";}";
        }
        // The lone semicolon is entry 0, the automatic colour. The colours collected therefore
        // count from 1, which is how ColorIndex numbers them.
        out_ += "}{\\colortbl;";
        for (const QRgb rgb : colors_)
            out_ += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                    QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) +
                    ';';
        out_ += "}\\uc1\r\n";

        // WriteBlock advances this once per block, which keeps it in step with blocks_ and
        // markFormats_.
        size_t next = 0;
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next())
            WriteBlock(block, next);
        out_ += '}';
        return out_;
    }

private:
    // A stretch of text in one set of attributes, or a single object. For an object one of the
    // three optionals is set and text stays empty; WriteBlock chooses by them what to write.
    struct Run {
        QString text;
        RunProps props;
        bool symbol = false;
        // A merge field, one character of the text, written as Word writes one.
        std::optional<TLabelField> field;
        // A barcode, one character of the text.
        std::optional<TLabelBarcode> barcode;
        // A picture, one character of the text, as its \pict group.
        std::optional<TLabelPicture> picture;
    };

    // Either sign is enough: the mark on the characters themselves, or the cache's word on the
    // family. For the default font Write passes an empty format, so there the cache alone decides.
    bool IsSymbol(const QTextCharFormat& format, const QString& family) {
        return format.property(SymbolFonts::SymbolCharsetProperty).toBool() ||
               symbols_.IsSymbol(family);
    }

    // Returns the font's number, adding the font when it is new. It must not add one after Write
    // has put out the font table, so it is called while collecting only.
    int FontIndex(const FontKey& key) {
        // Families compare without regard to case.
        const QString folded = (key.symbol ? u'1' : u'0') + key.family.toCaseFolded();
        const auto it = fontIndex_.constFind(folded);
        if (it != fontIndex_.cend())
            return it.value();
        fonts_.push_back(key);
        fontIndex_.insert(folded, int(fonts_.size()) - 1);
        return int(fonts_.size()) - 1;
    }

    // A format with no foreground, or an empty brush, gives 0 and so the reader's automatic colour
    // rather than an explicit black.
    int ColorIndex(const QTextCharFormat& format) {
        if (!format.hasProperty(QTextFormat::ForegroundBrush))
            return 0;
        const QBrush brush = format.foreground();
        if (brush.style() == Qt::NoBrush)
            return 0;
        return ColorIndex(brush.color());
    }

    int ColorIndex(const QColor& color) {
        // Alpha is forced to opaque, as the colour table has no place for it; colours that differ
        // only in alpha share an entry.
        const QRgb rgb = color.rgb() | 0xFF000000u;
        const auto it = colorIndex_.constFind(rgb);
        if (it != colorIndex_.cend())
            return it.value();
        colors_.push_back(rgb);
        // The size is taken after the colour was appended, so the first colour gets 1 and leaves 0
        // to the automatic entry.
        colorIndex_.insert(rgb, int(colors_.size()));
        return int(colors_.size());
    }

    // Works out the attributes of a format and, in passing, enters its font and colours in the
    // tables. Calling it for something that is not written would list fonts and colours no run
    // uses.
    Run RunFor(const QTextCharFormat& format) {
        // Attributes the format leaves open come from the document's default font, so each run can
        // be written with its full set.
        const QFont font = format.font().resolve(defaultFont_);
        QString family = font.family();
        if (family.isEmpty())
            family = defaultFont_.family();
        Run run;
        run.symbol = IsSymbol(format, family);
        run.props.font = FontIndex(FontKey{family, run.symbol});
        // A font sized in pixels reports no positive point size and is taken as 10 pt. Half points
        // are rounded: 10.5 pt gives 21, and 11.25 pt gives 22.5 and so 23.
        const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
        run.props.halfPoints = std::max(1, qRound(points * 2));
        // RTF knows only bold or not bold, so weights from DemiBold up become bold and lighter
        // ones, Medium among them, become plain.
        run.props.bold = font.weight() >= QFont::DemiBold;
        run.props.italic = font.italic();
        run.props.underline = font.underline();
        run.props.strike = font.strikeOut();
        run.props.color = ColorIndex(format);
        const auto vertical = format.verticalAlignment();
        run.props.vertical = vertical == QTextCharFormat::AlignSuperScript ? 1
                             : vertical == QTextCharFormat::AlignSubScript ? -1
                                                                           : 0;
        run.props.caps = font.capitalization();
        // The shading as read; a background other than it is a highlight.
        const QColor shading = format.property(LabelDocument::ShadingProperty).value<QColor>();
        if (shading.isValid())
            run.props.shading = ColorIndex(shading);
        if (format.hasProperty(QTextFormat::BackgroundBrush) &&
            format.background().style() != Qt::NoBrush &&
            (!shading.isValid() || format.background().color().rgb() != shading.rgb()))
            run.props.highlight = ColorIndex(format.background().color());
        return run;
    }

    // Turns one block into its list of runs. Each block adds exactly one entry to blocks_ and one
    // to markFormats_, even when it is empty; WriteBlock finds both by the same index.
    void CollectBlock(const QTextBlock& block) {
        std::vector<Run> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() == LabelDocument::FieldObjectType) {
                // Parsed once for the whole fragment. When the instruction yields no field, the
                // loop below adds no run and the fragment's characters are left out.
                const std::optional<TLabelField> field = TLabelField::FromInstruction(
                    format.stringProperty(LabelDocument::FieldInstructionProperty));
                // Neighbouring fields of one format share a fragment.
                for (const QChar c : fragment.text()) {
                    if (c != QChar::ObjectReplacementCharacter || !field)
                        continue;
                    runs.push_back(RunFor(format));
                    runs.back().field = field;
                }
                continue;
            }
            if (format.objectType() == LabelDocument::BarcodeObjectType) {
                CollectBarcodes(fragment, runs);
                continue;
            }
            if (format.objectType() == LabelDocument::PictureObjectType) {
                CollectPictures(fragment, runs);
                continue;
            }
            Run run = RunFor(format);
            run.text = fragment.text();
            // Formats that differ only in what RTF does not carry make one run.
            if (!runs.empty() && runs.back().props == run.props &&
                runs.back().symbol == run.symbol && !runs.back().field && !runs.back().barcode &&
                !runs.back().picture) {
                // Objects were excluded above, since text added to an object's run would not be
                // written: WriteBlock looks at text only when no object is set.
                runs.back().text += run.text;
                continue;
            }
            runs.push_back(std::move(run));
        }
        // Only an empty paragraph's mark is written; others would list unused fonts.
        markFormats_.push_back(runs.empty() ? RunFor(block.charFormat()) : Run());
        blocks_.push_back(std::move(runs));
    }

    // A paragraph: its properties after \pard, then each run in a group of its own
    // that sets the run's character properties from the defaults. The paragraph
    // mark goes into the last run's group, so it takes that run's properties; an
    // empty paragraph's mark has a group of its own with the mark's properties.
    //
    // Groups, not \plain or turning properties off, end a run's properties: every
    // reader restores a group's state at its closing brace, and LibreOffice loses
    // the rest of a paragraph when superscript ends in any other way than at a
    // closing brace or by \nosupersub.
    void WriteBlock(const QTextBlock& block, size_t& index) {
        const QTextBlockFormat format = block.blockFormat();
        // Resets the paragraph properties, which would otherwise carry over from the paragraph
        // before. This is why zero margins and default spacing can be left out below.
        Word("\\pard");
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            Word("\\qc");
        else if (align & Qt::AlignJustify)
            Word("\\qj");
        else if (align & (Qt::AlignRight | Qt::AlignTrailing))
            Word("\\qr");
        else
            Word("\\ql");
        // Margins, indent and spacing are already in twips and are only rounded. A negative value
        // is written too: a hanging indent of -360 becomes \fi-360.
        WordIfSet("\\li", qRound(format.leftMargin()));
        WordIfSet("\\ri", qRound(format.rightMargin()));
        WordIfSet("\\fi", qRound(format.textIndent()));
        WordIfSet("\\sb", qRound(format.topMargin()));
        WordIfSet("\\sa", qRound(format.bottomMargin()));
        WriteLineHeight(format);
        WriteTabs(format);
        // Taken from the first pass instead of being worked out again, so the font and colour
        // numbers are those the tables were written with.
        const std::vector<Run>& runs = blocks_[index];
        for (size_t i = 0; i < runs.size(); ++i) {
            OpenRun(runs[i].props);
            if (runs[i].field)
                WriteField(*runs[i].field, runs[i].props);
            else if (runs[i].barcode)
                WriteBarcode(*runs[i].barcode);
            else if (runs[i].picture)
                WritePicture(*runs[i].picture);
            else
                WriteText(runs[i].text, runs[i].symbol);
            if (i + 1 == runs.size())
                Word("\\par");
            CloseGroup();
        }
        if (runs.empty()) {
            // An empty paragraph's height comes from its mark's attributes.
            OpenRun(markFormats_[index].props);
            Word("\\par");
            CloseGroup();
        }
        out_ += "\r\n";
        pendingSpace_ = false;
        ++index;
    }

    // Each picture of a fragment, a run of its own in the fragment's formatting.
    void CollectPictures(const QTextFragment& fragment, std::vector<Run>& runs) {
        const QTextCharFormat format = fragment.charFormat();
        // Read once and shared by the fragment's characters, since they have one format.
        const std::optional<TLabelPicture> picture = LabelDocument::PictureAt(format);
        if (!picture)
            return;
        for (const QChar c : fragment.text()) {
            if (c != QChar::ObjectReplacementCharacter)
                continue;
            runs.push_back(RunFor(format));
            runs.back().picture = picture;
        }
    }

    // The bytes as they were read or inserted.
    void WritePicture(const TLabelPicture& picture) {
        out_ += picture.Rtf();
        pendingSpace_ = false;
    }

    // {\field{\*\fldinst MERGEFIELD Name}{\fldrslt {...\'abName\'bb}}}: the result in
    // the field's formatting, which is what readers give the field.
    void WriteField(const TLabelField& field, const RunProps& props) {
        // The control words put out here by hand bring their own space, so the flag must be
        // cleared. Otherwise WriteText could add a second space, which would count as part of the
        // instruction.
        out_ += "{\\field{\\*\\fldinst ";
        pendingSpace_ = false;
        // A backslash that begins a field switch is escaped like any other, so \* stands in the
        // file as \\*.
        WriteText(field.Instruction(), false);
        out_ += "}{\\fldrslt ";
        OpenRun(props);
        WriteText(field.Shown(), false);
        CloseGroup();
        out_ += "}}";
        pendingSpace_ = false;
    }

    void CollectBarcodes(const QTextFragment& fragment, std::vector<Run>& runs) {
        const QTextCharFormat format = fragment.charFormat();
        const std::optional<TLabelBarcode> barcode = LabelDocument::BarcodeAt(format);
        for (const QChar c : fragment.text()) {
            if (c != QChar::ObjectReplacementCharacter || !barcode)
                continue;
            runs.push_back(RunFor(format));
            runs.back().barcode = barcode;
        }
    }

    // {\field{\*\fldinst DISPLAYBARCODE ...}{\fldrslt {\pict...}}}: the fields in its
    // data nested as Word nests them, a picture of it as the result for other programs.
    void WriteBarcode(const TLabelBarcode& barcode) {
        out_ += "{\\field{\\*\\fldinst ";
        pendingSpace_ = false;
        // The instruction comes in parts, plain text or a merge field. A field is written as a
        // whole \field group inside the barcode's own \fldinst group, between the pieces of text
        // around it.
        for (const TLabelBarcode::Part& part : barcode.RtfInstruction()) {
            if (part.field) {
                out_ += "{\\field{\\*\\fldinst ";
                pendingSpace_ = false;
                WriteText(part.field->Instruction(), false);
                out_ += "}{\\fldrslt ";
                pendingSpace_ = false;
                WriteText(part.field->Shown(), false);
                out_ += "}}";
                pendingSpace_ = false;
            } else {
                WriteText(part.text, false);
            }
        }
        out_ += "}{\\fldrslt ";
        // The picture comes from the object handler registered with the document's layout. Without
        // a handler of that type, or without a picture from it, the result group stays empty and
        // the instruction is still written.
        auto* pictures = dynamic_cast<TBarcodePictures*>(
            document_->documentLayout()->handlerForObject(LabelDocument::BarcodeObjectType));
        if (const std::optional<TLabelPicture> picture =
                pictures ? pictures->Picture(barcode) : std::nullopt)
            out_ += picture->Rtf();
        out_ += "}}";
        pendingSpace_ = false;
    }

    // The sign and \slmult tell the three kinds apart. Proportional 150 gives 150 * 240 / 100 =
    // 360, so \sl360\slmult1; a minimum of 300 twips is \sl300\slmult0; a fixed 300 is
    // \sl-300\slmult0. 100 percent, heights that round to zero or less, and other height types
    // write nothing.
    void WriteLineHeight(const QTextBlockFormat& format) {
        const qreal height = format.lineHeight();
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // Percent of a single line; 240 is one line.
            if (const int sl = qRound(height * 240 / 100); sl > 0 && sl != 240) {
                Word("\\sl", sl);
                Word("\\slmult1");
            }
            break;
        case QTextBlockFormat::MinimumHeight:
            if (qRound(height) > 0) {
                Word("\\sl", qRound(height));
                Word("\\slmult0");
            }
            break;
        case QTextBlockFormat::FixedHeight:
            if (qRound(height) > 0) {
                Word("\\sl", -qRound(height));
                Word("\\slmult0");
            }
            break;
        default:
            break;
        }
    }

    // The words for a tab's kind and leader apply to the next \tx, so they must come before it. A
    // right tab at 5000 with dots becomes \tqr\tldot\tx5000; a left tab has no word for its kind.
    void WriteTabs(const QTextBlockFormat& format) {
        const QList<QTextOption::Tab> tabs = format.tabPositions();
        const QString leaders = format.stringProperty(LabelDocument::TabLeadersProperty);
        for (qsizetype i = 0; i < tabs.size(); ++i) {
            if (tabs[i].type == QTextOption::RightTab)
                Word("\\tqr");
            else if (tabs[i].type == QTextOption::CenterTab)
                Word("\\tqc");
            else if (tabs[i].type == QTextOption::DelimiterTab)
                Word("\\tqdec");
            // Character i of leaders belongs to tab i. The string may be shorter than the list;
            // tabs beyond its end get no leader.
            switch (i < leaders.size() ? leaders[i].unicode() : u' ') {
            case u'.':
                Word("\\tldot");
                break;
            case u'-':
                Word("\\tlhyph");
                break;
            case u'_':
                Word("\\tlul");
                break;
            case u't':
                Word("\\tlth");
                break;
            case u'=':
                Word("\\tleq");
                break;
            case u'm':
                Word("\\tlmdot");
                break;
            default:
                break;
            }
            Word("\\tx", qRound(tabs[i].position));
        }
    }

    // Leaves the closing space open, because it is needed only when plain text follows. A
    // backslash or brace ends a control word by itself.
    void Word(const char* word) {
        out_ += word;
        pendingSpace_ = true;
    }

    // The pending space matters most here: without it the text 5 after \fs24 would read as \fs245.
    void Word(const char* word, int value) {
        out_ += word;
        out_ += QByteArray::number(value);
        pendingSpace_ = true;
    }

    void WordIfSet(const char* word, int value) {
        if (value != 0)
            Word(word, value);
    }

    // Opens a run's group and sets its character properties. The group starts in
    // the document's defaults (\plain: font \deff0, 12 pt, nothing else), since
    // nothing outside run groups sets a character property; font and size are
    // written all the same, for readers that do not apply \deff.
    void OpenRun(const RunProps& props) {
        // The brace ends whatever control word came before, so no space is owed.
        out_ += '{';
        pendingSpace_ = false;
        Word("\\f", props.font);
        Word("\\fs", props.halfPoints);
        if (props.bold)
            Word("\\b");
        if (props.italic)
            Word("\\i");
        if (props.underline)
            Word("\\ul");
        if (props.strike)
            Word("\\strike");
        if (props.color != 0)
            Word("\\cf", props.color);
        if (props.vertical != 0)
            Word(props.vertical > 0 ? "\\super" : "\\sub");
        if (props.caps == QFont::AllUppercase)
            Word("\\caps");
        else if (props.caps == QFont::SmallCaps)
            Word("\\scaps");
        if (props.shading != 0)
            Word("\\chcbpat", props.shading);
        if (props.highlight != 0)
            Word("\\highlight", props.highlight);
    }

    void CloseGroup() {
        out_ += '}';
        pendingSpace_ = false;
    }

    // Has exactly two digits and so needs no space after it: byte 0xE9 is \'e9, and a following
    // space would be text.
    void Hex(unsigned char b) {
        static const char digits[] = "0123456789abcdef";
        out_ += "\\'";
        out_ += digits[b >> 4];
        out_ += digits[b & 15];
        pendingSpace_ = false;
    }

    void Unicode(char16_t c) {
        out_ += "\\u";
        out_ += QByteArray::number(c < 0x8000 ? int(c) : int(c) - 65536);
        out_ += '?';
        pendingSpace_ = false;
    }

    // Pays the space owed to the last control word, which the reader swallows as its end. Plain
    // characters must come through here, or the first would run into that word.
    void Literal(char c) {
        if (pendingSpace_) {
            out_ += ' ';
            pendingSpace_ = false;
        }
        out_ += c;
    }

    void WriteText(const QString& text, bool symbol) {
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            switch (c) {
            case u'\t':
                Word("\\tab");
                continue;
            case QChar::LineSeparator:
                Word("\\line");
                continue;
            case QChar::Nbsp:
                // \~, \- and \_ are control symbols, which take no closing space. The flag is
                // cleared so that none is added, since it would show as a blank.
                out_ += "\\~";
                pendingSpace_ = false;
                continue;
            case QChar::SoftHyphen:
                out_ += "\\-";
                pendingSpace_ = false;
                continue;
            case 0x2011:
                out_ += "\\_";
                pendingSpace_ = false;
                continue;
            case QChar::ObjectReplacementCharacter:
            case QChar::ParagraphSeparator:
            case 0xFDD0:
            case 0xFDD1:
                continue;
            default:
                break;
            }
            // Tabs were handled above; the remaining control characters have no place in RTF text
            // and are dropped.
            if (c < 0x20)
                continue;
            // Comes before the escapes for backslash and braces, which is sound because both forms
            // below put out no raw character.
            if (symbol) {
                // A symbol font's bytes are its own characters, not Windows-1252.
                if (const int byte = SymbolFonts::SymbolByte(c); byte >= 0)
                    Hex(static_cast<unsigned char>(byte));
                else
                    Unicode(c);
                continue;
            }
            if (c == u'\\' || c == u'{' || c == u'}') {
                Literal('\\');
                out_ += char(c);
                continue;
            }
            if (c < 0x80) {
                Literal(char(c));
                continue;
            }
            const int b = Windows1252::ByteFor(c);
            if (b >= 0)
                Hex(static_cast<unsigned char>(b));
            else
                Unicode(c);
        }
    }

    // Like WriteText, but for the font table, where a semicolon ends the entry. A semicolon in the
    // name is therefore dropped, as are control characters.
    void WriteFontName(const QString& name) {
        for (const QChar qc : name) {
            const char16_t c = qc.unicode();
            if (c == u';' || c < 0x20)
                continue;
            if (c == u'\\' || c == u'{' || c == u'}') {
                out_ += '\\';
                out_ += char(c);
            } else if (c < 0x80) {
                out_ += char(c);
            } else if (const int b = Windows1252::ByteFor(c); b >= 0) {
                Hex(static_cast<unsigned char>(b));
            } else {
                Unicode(c);
            }
        }
    }

    const QTextDocument* document_;
    SymbolFontCache& symbols_;
    const QFont defaultFont_;
    std::vector<FontKey> fonts_;
    // From the folded key of FontIndex to the position in fonts_.
    QHash<QString, int> fontIndex_;
    std::vector<QRgb> colors_;
    // From an opaque colour to its table number, one more than its position in colors_.
    QHash<QRgb, int> colorIndex_;
    std::vector<std::vector<Run>> blocks_;
    // Parallel to blocks_. Paragraphs that have runs hold an unused default Run here, just to keep
    // the indexes equal.
    std::vector<Run> markFormats_;
    QByteArray out_;
    // True while out_ ends in a control word that plain text would run into. Code that appends to
    // out_ directly must leave this right for what it wrote.
    bool pendingSpace_ = false;
};

} // namespace

// A null document gives an empty array. Without a cache from the caller, one is made for this call
// alone; passing one lets several documents share it.
QByteArray WriteRtf(const QTextDocument* document, SymbolFontCache* symbolFonts) {
    if (!document)
        return QByteArray();
    SymbolFontCache local;
    Writer writer(document, symbolFonts ? *symbolFonts : local);
    return writer.Write();
}
