#include "WPRtfStorage.h"

#include "LabelDocument.h"
#include "LabelWorkers.h"
#include "WPLabelLayout.h"
#include "fonts/SymbolFontCache.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// What a first reading on gives a view: more than a label of the largest usual size
// shows, so that most labels are read in one go.
constexpr qsizetype FirstReadStep = 1024;
constexpr qsizetype LargestStep = qsizetype(1) << 40;

// Formats copied into another document must not refer to the source's lists,
// tables or frames: those objects belong to the source.
template <typename Format>
Format Detached(Format format) {
    format.clearProperty(QTextFormat::ObjectIndex);
    return format;
}

} // namespace

TWPRtfStorage::TWPRtfStorage(std::shared_ptr<SymbolFontCache> fonts)
    : document_(LabelDocument::Create()),
      fonts_(fonts ? std::move(fonts) : std::make_shared<SymbolFontCache>()) {
    document_->setPageSize(QSizeF(0, 0)); // no width until a view gives one
    TWPLabelLayout::Of(document_.get())->SetFonts(fonts_);
    // Reading on blocks the document's signals, so only real changes count.
    changeWatch_ = QObject::connect(document_.get(), &QTextDocument::contentsChange,
                                    document_.get(), [this](int, int, int) {
                                        if (sameLabel_ > 0)
                                            return;
                                        ++changes_;
                                        ForgetLoaded();
                                    });
}

TWPRtfStorage::~TWPRtfStorage() {
    Settle();
    QObject::disconnect(changeWatch_);
}

void TWPRtfStorage::Settle() const {
    if (!ahead_)
        return;
    const std::uint64_t job = ahead_;
    ahead_ = 0;
    aheadWorkers_->Finish(job);
}

bool TWPRtfStorage::FullyRead() const {
    Settle();
    return !reading_;
}

TWPRtfStorage::Filling TWPRtfStorage::Reset() {
    Settle();
    reading_.reset();
    ForgetLoaded();
    const Filling filling{document_->isUndoRedoEnabled(), document_->pageSize()};
    // Filling a document is not an edit the user could take back.
    document_->setUndoRedoEnabled(false);
    // A null page size keeps the layout from running while the content changes.
    document_->setPageSize(QSizeF(0, 0));
    document_->clear();
    LabelDocument::Configure(document_.get());
    return filling;
}

void TWPRtfStorage::Finish(const Filling& filling) {
    document_->setUndoRedoEnabled(filling.undo);
    // Views lay a label out at their own width: a width one has set is kept (and
    // the document laid out again at it); without one, layout waits for a view.
    const QSizeF page = filling.pageSize;
    if (page.width() > 0 || page.height() > 0)
        document_->setPageSize(page);
}

QTextDocument* TWPRtfStorage::RtfText() {
    ReadAll();
    return document_.get();
}

const QTextDocument* TWPRtfStorage::RtfText() const {
    ReadAll();
    return document_.get();
}

bool TWPRtfStorage::ReadMore() {
    Settle();
    readStep_ = readStep_ > 0 ? std::min(readStep_, LargestStep) * 2 : FirstReadStep;
    return ReadOn(readStep_);
}

bool TWPRtfStorage::ReadOn(qsizetype characters) const {
    if (!reading_)
        return false;
    // The label's text does not change: no one is told, and nothing is kept to undo.
    const QSignalBlocker quiet(document_.get());
    const bool undo = document_->isUndoRedoEnabled();
    document_->setUndoRedoEnabled(false);
    bool more = false;
    try {
        more = reading_->Continue(characters);
    } catch (const std::exception&) {
        // Out of memory part-way: the document keeps what was read.
    }
    document_->setUndoRedoEnabled(undo);
    if (!more)
        reading_.reset();
    return more;
}

void TWPRtfStorage::ReadAll() const {
    Settle();
    if (reading_)
        ReadOn(std::numeric_limits<qsizetype>::max());
}

void TChangedRange::Add(int from, int removed, int added) {
    if (IsEmpty()) {
        From = from;
        To = from + added;
    } else {
        // What changed before stays changed, moved by this change where it lies after it.
        const int to = To >= from + removed ? To - removed + added : from + added;
        From = std::min(From, from);
        To = std::max(to, from + added);
    }
    Grown += added - removed;
}

void TWPRtfStorage::CopyParagraphs(const QTextDocument& source, int first, int last,
                                   QTextCursor& cursor) const {
    // Text without an explicit font or size takes the source's defaults, which need not
    // be a label document's.
    const QFont sourceDefault = source.defaultFont();
    const bool sameDefault = sourceDefault == document_->defaultFont();
    auto adapt = [&](QTextCharFormat format) {
        format = Detached(format);
        if (!sameDefault) {
            if (!format.hasProperty(QTextFormat::FontFamilies) &&
                !format.hasProperty(QTextFormat::FontFamily)) {
                LabelDocument::SetFontFamily(format, sourceDefault.family());
            }
            if (!format.hasProperty(QTextFormat::FontPointSize) && sourceDefault.pointSizeF() > 0)
                format.setFontPointSize(sourceDefault.pointSizeF());
        }
        return format;
    };
    QTextBlock block = source.findBlockByNumber(first);
    for (int n = first; n <= last && block.isValid(); ++n, block = block.next()) {
        if (n == first) {
            cursor.setBlockFormat(Detached(block.blockFormat()));
            cursor.setBlockCharFormat(adapt(block.charFormat()));
        } else {
            cursor.insertBlock(Detached(block.blockFormat()), adapt(block.charFormat()));
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                cursor.insertText(fragment.text(), adapt(fragment.charFormat()));
        }
    }
}

void TWPRtfStorage::Assign(const QTextDocument* source) {
    if (source == document_.get())
        return;
    const Filling filling = Reset();
    if (source) {
        QTextCursor cursor(document_.get());
        cursor.beginEditBlock();
        CopyParagraphs(*source, 0, source->blockCount() - 1, cursor);
        cursor.endEditBlock();
    }
    Finish(filling);
}

void TWPRtfStorage::Assign(const QTextDocument* source, const TChangedRange& changed) {
    ReadAll();
    if (!source || source == document_.get() || changed.IsEmpty() ||
        document_->characterCount() != source->characterCount() - changed.Grown) {
        Assign(source);
        return;
    }
    // The paragraphs the change touched, the one it ends at too: a paragraph mark it
    // made starts a paragraph there.
    const QTextBlock sourceFirst = source->findBlock(changed.From);
    QTextBlock sourceLast = source->findBlock(changed.To);
    if (!sourceLast.isValid())
        sourceLast = source->lastBlock();
    const int first = sourceFirst.blockNumber();
    const int last = sourceLast.blockNumber() - (source->blockCount() - document_->blockCount());
    const QTextBlock from = document_->findBlockByNumber(first);
    const QTextBlock to = document_->findBlockByNumber(last);
    if (!sourceFirst.isValid() || !from.isValid() || !to.isValid() || last < first) {
        Assign(source);
        return;
    }
    // Not an edit the user could take back here: the editor keeps the history.
    const bool undo = document_->isUndoRedoEnabled();
    document_->setUndoRedoEnabled(false);
    QTextCursor cursor(document_.get());
    cursor.beginEditBlock();
    cursor.setPosition(from.position());
    cursor.setPosition(to.position() + to.length() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    CopyParagraphs(*source, first, sourceLast.blockNumber(), cursor);
    cursor.endEditBlock();
    document_->setUndoRedoEnabled(undo);
}

void TWPRtfStorage::Assign(const TWPRtfStorage& source) {
    Assign(source.RtfText());
}

bool TWPRtfStorage::IsEmpty() const {
    Settle();
    return ReadFirst();
}

bool TWPRtfStorage::ReadFirst() const {
    // The first paragraphs tell, unless they are empty.
    while (document_->characterCount() <= 1 && ReadOn(FirstReadStep)) {
    }
    return document_->characterCount() <= 1;
}

QByteArray TWPRtfStorage::SaveRtf() const {
    return WriteRtf(RtfText(), fonts_.get());
}

void TWPRtfStorage::ForgetLoaded() {
    loadedBuffer_ = QByteArray();
    loadedRtf_ = QByteArrayView();
}

void TWPRtfStorage::LoadRtf(const QByteArray& bytes) {
    // Read later: the storage reads its own copy, since bytes another owns
    // (QByteArray::fromRawData) may be gone by then.
    QByteArray own = bytes;
    own.detach();
    StartReading(own, own);
}

void TWPRtfStorage::LoadRtf(const QByteArray& buffer, QByteArrayView rtf, TLabelWorkers* readers) {
    StartReading(buffer, rtf, readers);
    if (reading_ || ahead_) {
        loadedBuffer_ = buffer;
        loadedRtf_ = rtf;
    }
}

void TWPRtfStorage::StartReading(const QByteArray& buffer, QByteArrayView rtf,
                                 TLabelWorkers* readers) {
    Finish(Reset());
    if (!readers) {
        BeginReading(buffer, rtf);
        return;
    }
    aheadWorkers_ = readers;
    ahead_ = readers->Post([this, buffer, rtf] {
        // Nothing on the page's thread hears of it, as of reading on; and the layout,
        // which hears of every change, lays nothing out here (fonts are the page's
        // thread's).
        const QSignalBlocker quiet(document_.get());
        const QSignalBlocker quietLayout(document_->documentLayout());
        BeginReading(buffer, rtf);
        ReadFirst();
    });
}

void TWPRtfStorage::BeginReading(const QByteArray& buffer, QByteArrayView rtf) {
    try {
        reading_ = std::make_unique<RtfReading>(buffer, rtf, document_.get());
        readStep_ = 0;
    } catch (const std::exception&) {
        // No memory even to begin: the label stays empty.
    }
}

void TWPRtfStorage::Clear() {
    Finish(Reset());
}
