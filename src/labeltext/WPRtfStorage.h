#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QTextDocument>

#include <cstdint>
#include <memory>

class RtfReading;
class TLabelWorkers;
class SymbolFontCache;
class QTextCursor;

// What changed in a document since it was the same as a copy of it: its characters
// From to To stand where the copy has From to To - Grown. Changes are added as the
// document reports them (QTextDocument::contentsChange).
struct TChangedRange {
    int From = -1; // none
    int To = 0;
    int Grown = 0;

    bool IsEmpty() const { return From < 0; }
    void Add(int from, int removed, int added);
};

// Holds one label document: a cell's rich text, kept, copied, tested for emptiness
// and written to and read from RTF.
//
// Replacing the content (Assign, LoadRtf, Clear) does not lay the document out: a
// view gives it its width (QTextDocument::setTextWidth) and lays it out then. A
// width already set is kept, and the new content is laid out at it.
//
// Loaded RTF is read into the document only as far as it is asked for: views that show
// a label's top lines take the document as read so far and read on while their lines
// end above what they show (a page of long labels opens without reading text no one
// sees). IsEmpty reads the first paragraphs; everything else (RtfText, SaveRtf, copies)
// reads the rest first, so what it gives is what a reading at once gives.
//
// Font facts (symbol font, fixed pitch) are asked through fonts, the program's cache
// shared by every storage; a storage given none keeps its own.
class TWPRtfStorage {
public:
    explicit TWPRtfStorage(std::shared_ptr<SymbolFontCache> fonts = nullptr);
    ~TWPRtfStorage();
    TWPRtfStorage(const TWPRtfStorage&) = delete;
    TWPRtfStorage& operator=(const TWPRtfStorage&) = delete;

    // The whole document.
    QTextDocument* RtfText();
    const QTextDocument* RtfText() const;

    // The document as far as the loaded RTF is read, for views of the label's top.
    QTextDocument* ReadSoFar() {
        Settle();
        return document_.get();
    }
    // Reads the next paragraphs into the document; false once it is read whole. No
    // one is told of the change (the label's text is what it was), and views that
    // keep lines of the document must look again.
    bool ReadMore();
    bool FullyRead() const;

    // Replaces the document's content with a deep copy of source: text, fonts,
    // colours, paragraph and character attributes. Later changes of the source do
    // not reach the copy. A null source empties the document.
    void Assign(const QTextDocument* source);
    void Assign(const TWPRtfStorage& source);
    // The same for a source that was a copy of this document until the changes in
    // changed: only the paragraphs they touched are copied (Assign when the two do not
    // fit together so).
    void Assign(const QTextDocument* source, const TChangedRange& changed);

    // No characters: one empty paragraph, whatever formatting it carries.
    bool IsEmpty() const;

    // The document as RTF, without trailing zero bytes.
    QByteArray SaveRtf() const;

    // The bytes a page file's label was read from (LoadRtf with a buffer), as long as
    // the document has not changed since: a label no one edited is saved as them,
    // keeping what the reader left out. Null once the document changed in any way
    // (Assign, Clear, an edit, even one undone again) and for documents made otherwise.
    QByteArrayView LoadedRtf() const { return loadedRtf_; }
    // Counts every change of the document's content, its own filling included, but
    // not reading on in loaded RTF: an unchanged count means an unchanged document.
    quint64 Changes() const { return changes_; }
    // While one lives, what changes in the document is no change of the label: not
    // counted, and the loaded bytes are kept (the editor giving an empty label's
    // paragraph the font typing starts in).
    class TSameLabel {
    public:
        explicit TSameLabel(TWPRtfStorage& storage) : storage_(storage) { ++storage_.sameLabel_; }
        ~TSameLabel() { --storage_.sameLabel_; }
        TSameLabel(const TSameLabel&) = delete;
        TSameLabel& operator=(const TSameLabel&) = delete;

    private:
        TWPRtfStorage& storage_;
    };

    // Replaces the document with what can be read of the RTF in bytes (trailing zero
    // bytes allowed). Damaged input gives what could be read; it never throws.
    void LoadRtf(const QByteArray& bytes);
    // The same for the RTF rtf lying in buffer, which the storage keeps (shared, not
    // copied) until the RTF is read whole and the document changes: the labels of a
    // page file all read from the file's one copy of its bytes, and rtf is LoadedRtf
    // until then. buffer must own its bytes (not QByteArray::fromRawData).
    //
    // Given readers, the reading begins there: one of their threads reads the first
    // paragraphs, as IsEmpty does. Until it is done the document is that thread's:
    // whatever the storage is asked first waits for it, or reads here when no thread
    // has begun. The readers must outlive the storage or cancel the reading first.
    void LoadRtf(const QByteArray& buffer, QByteArrayView rtf, TLabelWorkers* readers = nullptr);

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
    bool ReadOn(qsizetype characters) const;
    // Copies source's paragraphs first to last at the cursor, the first into the
    // paragraph the cursor is in.
    void CopyParagraphs(const QTextDocument& source, int first, int last,
                        QTextCursor& cursor) const;
    void ReadAll() const;
    // Waits for (or does) the reading ahead, if any.
    void Settle() const;
    // Reads on while the document holds no character; true when it still holds none.
    bool ReadFirst() const;
    void StartReading(const QByteArray& buffer, QByteArrayView rtf,
                      TLabelWorkers* readers = nullptr);
    void BeginReading(const QByteArray& buffer, QByteArrayView rtf);
    void ForgetLoaded();

    std::unique_ptr<QTextDocument> document_;
    // What is left to read of loaded RTF; null once read whole.
    mutable std::unique_ptr<RtfReading> reading_;
    // Each reading on reads twice as much as the last.
    mutable qsizetype readStep_ = 0;
    // The reading ahead and the workers it was posted to; 0: none.
    mutable std::uint64_t ahead_ = 0;
    TLabelWorkers* aheadWorkers_ = nullptr;
    std::shared_ptr<SymbolFontCache> fonts_;
    quint64 changes_ = 0;
    int sameLabel_ = 0;
    QMetaObject::Connection changeWatch_;
    // The page file's bytes and the label's RTF in them, let go at the first change.
    QByteArray loadedBuffer_;
    QByteArrayView loadedRtf_;
};
