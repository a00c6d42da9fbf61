#pragma once

#include <QByteArray>
#include <QTextDocument>

#include <memory>

class SymbolFontCache;

// Holds one label document: a cell's rich text, kept, copied, tested for emptiness
// and written to and read from RTF.
//
// Replacing the content (Assign, LoadRtf, Clear) does not lay the document out: a
// view gives it its width (QTextDocument::setTextWidth) and lays it out then. A
// width already set is kept, and the new content is laid out at it.
//
// Font facts (symbol font, fixed pitch) are asked through fonts, the program's cache
// shared by every storage; a storage given none keeps its own.
class TWPRtfStorage {
public:
    explicit TWPRtfStorage(std::shared_ptr<SymbolFontCache> fonts = nullptr);
    ~TWPRtfStorage();
    TWPRtfStorage(const TWPRtfStorage&) = delete;
    TWPRtfStorage& operator=(const TWPRtfStorage&) = delete;

    QTextDocument* RtfText() { return document_.get(); }
    const QTextDocument* RtfText() const { return document_.get(); }

    // Replaces the document's content with a deep copy of source: text, fonts,
    // colours, paragraph and character attributes. Later changes of the source do
    // not reach the copy. A null source empties the document.
    void Assign(const QTextDocument* source);
    void Assign(const TWPRtfStorage& source);

    // No characters: one empty paragraph, whatever formatting it carries.
    bool IsEmpty() const;

    // The document as RTF, without trailing zero bytes.
    QByteArray SaveRtf() const;

    // Replaces the document with what can be read of the RTF in bytes (trailing zero
    // bytes allowed). Damaged input gives what could be read; it never throws.
    void LoadRtf(const QByteArray& bytes);

    // Erases the whole text and its formatting.
    void Clear();

    SymbolFontCache& Fonts() const { return *fonts_; }
    const std::shared_ptr<SymbolFontCache>& SharedFonts() const { return fonts_; }

private:
    struct Filling {
        bool undo;
        QSizeF pageSize;
    };
    // Empties the document and gives it the label document settings again; Finish
    // restores what Reset set aside once the document has been refilled.
    Filling Reset();
    void Finish(const Filling& filling);

    std::unique_ptr<QTextDocument> document_;
    std::shared_ptr<SymbolFontCache> fonts_;
};
