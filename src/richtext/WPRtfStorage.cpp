#include "WPRtfStorage.h"

#include "LabelDocument.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>

#include <exception>

namespace {

// Formats copied into another document must not refer to the source's lists,
// tables or frames: those objects belong to the source.
template <typename Format>
Format Detached(Format format) {
    format.clearProperty(QTextFormat::ObjectIndex);
    return format;
}

} // namespace

TWPRtfStorage::TWPRtfStorage() : document_(LabelDocument::Create()) {}

TWPRtfStorage::~TWPRtfStorage() = default;

bool TWPRtfStorage::Reset() {
    const bool undo = document_->isUndoRedoEnabled();
    // Filling a document is not an edit the user could take back.
    document_->setUndoRedoEnabled(false);
    document_->clear();
    LabelDocument::Configure(document_.get());
    return undo;
}

void TWPRtfStorage::Finish(bool undo) { document_->setUndoRedoEnabled(undo); }

void TWPRtfStorage::Assign(const QTextDocument* source) {
    if (source == document_.get())
        return;
    const bool undo = Reset();
    if (source) {
        // Text without an explicit font or size takes the source's defaults, which
        // need not be a label document's.
        const QFont sourceDefault = source->defaultFont();
        const bool sameDefault = sourceDefault == document_->defaultFont();
        auto adapt = [&](QTextCharFormat format) {
            format = Detached(format);
            if (!sameDefault) {
                if (!format.hasProperty(QTextFormat::FontFamilies) &&
                    !format.hasProperty(QTextFormat::FontFamily)) {
                    format.setFontFamilies(QStringList{sourceDefault.family()});
                }
                if (!format.hasProperty(QTextFormat::FontPointSize) &&
                    sourceDefault.pointSizeF() > 0)
                    format.setFontPointSize(sourceDefault.pointSizeF());
            }
            return format;
        };
        QTextCursor cursor(document_.get());
        cursor.beginEditBlock();
        bool first = true;
        for (QTextBlock block = source->begin(); block.isValid(); block = block.next()) {
            if (first) {
                cursor.setBlockFormat(Detached(block.blockFormat()));
                cursor.setBlockCharFormat(adapt(block.charFormat()));
                first = false;
            } else {
                cursor.insertBlock(Detached(block.blockFormat()), adapt(block.charFormat()));
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.isValid())
                    cursor.insertText(fragment.text(), adapt(fragment.charFormat()));
            }
        }
        cursor.endEditBlock();
    }
    Finish(undo);
}

void TWPRtfStorage::Assign(const TWPRtfStorage& source) { Assign(source.RtfText()); }

bool TWPRtfStorage::IsEmpty() const { return document_->characterCount() <= 1; }

QByteArray TWPRtfStorage::SaveRtf() const { return WriteRtf(document_.get()); }

void TWPRtfStorage::LoadRtf(const QByteArrayView bytes) {
    const bool undo = Reset();
    try {
        QTextCursor cursor(document_.get());
        ReadRtf(bytes, cursor);
    } catch (const std::exception&) {
        // Out of memory part-way: the document keeps what was read.
    }
    Finish(undo);
}

void TWPRtfStorage::Clear() { Finish(Reset()); }
