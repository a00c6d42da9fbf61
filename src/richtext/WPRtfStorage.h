#pragma once

#include <QByteArray>
#include <QTextDocument>

#include <memory>

// Holds one label document: a cell's rich text, kept, copied, tested for emptiness
// and written to and read from RTF.
class TWPRtfStorage {
public:
    TWPRtfStorage();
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
    void LoadRtf(const QByteArrayView bytes);

    // Erases the whole text and its formatting.
    void Clear();

private:
    // Empties the document and gives it the label document settings again; returns
    // whether undo was enabled, for the caller to restore after refilling it.
    bool Reset();
    void Finish(bool undo);

    std::unique_ptr<QTextDocument> document_;
};
