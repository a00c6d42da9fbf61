#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class QTextCursor;
class QTextDocument;

// Reads RTF into a document at the cursor: text with its fonts, sizes, styles,
// capitals, colours, highlight and shading, paragraphs with their alignment, indents,
// spacing, line spacing and tab stops (in twips, as label documents keep them; see
// LabelDocumentFormat.h for what is kept beside Qt's formats). Reads what real writers produce and
// whatever can be read of damaged input (missing braces, cut short, trailing zero bytes). Time and
// memory stay linear in the input: groups live on an explicit stack with a depth cap, and over-long
// control words, parameters and \bin counts are clamped.
//
// Characters of a symbol font (\fcharset2) keep the byte's code, U+0000..U+00FF, in
// that font's family and marked with SymbolFonts::SymbolCharsetProperty. Merge fields
// (MERGEFIELD and SEQ, see LabelField.h) become one character each, a field of
// LabelDocumentFormat.h in the formatting of their result's first character; other
// fields, and instructions too long, cut short or with fields inside, show their
// result; table cells are separated by tabs and rows end paragraphs; pictures,
// headers, footers, footnotes and other destinations are left out. Text shifted by
// \upN or \dnN reads as super- or subscript. Only a \* that is the first token of
// its group marks an ignorable destination; one after other words is ignored.
//
// The first paragraph read goes into the cursor's block; a final paragraph mark ends
// the last paragraph without starting an empty one.
void ReadRtf(QByteArrayView rtf, QTextCursor& cursor);

// The same reading a part at a time, at the end of a document: a label shows its top
// lines, and a page of long labels would otherwise read text no one sees. The reading
// keeps the bytes and its place; the document must not change meanwhile except through
// it. Read to the end, the document is what ReadRtf gives.
//
// The RTF rtf lies in buffer, which the reading keeps, shared and not copied (the
// labels of a page file read from the file's one copy of its bytes): buffer must own
// its bytes, not be QByteArray::fromRawData.
class RtfReading {
public:
    RtfReading(QByteArray buffer, QByteArrayView rtf, QTextDocument* document);
    // The same for all of rtf, which the reading copies when another owns or shares it.
    RtfReading(QByteArray rtf, QTextDocument* document);
    ~RtfReading();
    RtfReading(const RtfReading&) = delete;
    RtfReading& operator=(const RtfReading&) = delete;

    // Reads on to the end of the first paragraph that ends once at least characters
    // more are in the document, or to the end of the RTF; false at the end. A paragraph
    // of more than LongParagraph characters goes in in parts, in the paragraph formats
    // read so far (those that follow its text are set when its end is read), so that a
    // label of one huge paragraph is read as deep as it is shown too.
    bool Continue(qsizetype characters);

    // More than a label shows of one paragraph. Tests of the parts set shorter ones.
    static constexpr qsizetype LongParagraph = 4096;
    void SetLongParagraph(qsizetype characters);

private:
    class Reader;
    void Start(QByteArrayView rtf);
    QByteArray buffer_;
    QByteArrayView rtf_; // in buffer_
    std::unique_ptr<QTextCursor> cursor_;
    int start_ = 0; // where the reading's text begins
    std::unique_ptr<Reader> reader_;
    qsizetype longParagraph_ = LongParagraph;
};
