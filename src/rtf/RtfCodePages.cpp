#include "RtfCodePages.h"

#include "base/Windows1252.h"

#include <QStringDecoder>

namespace {

// The platform's names of the code pages RTF writers use.
constexpr struct {
    int codePage;
    const char* name;
} Codecs[] = {
    {437, "IBM437"},
    {850, "IBM850"},
    {852, "IBM852"},
    {860, "IBM860"},
    {862, "IBM862"},
    {863, "IBM863"},
    {865, "IBM865"},
    {866, "IBM866"},
    {874, "windows-874"},
    {932, "windows-31j"},
    {936, "windows-936"},
    {949, "windows-949"},
    {950, "windows-950"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {10000, "macintosh"},
    // The platform has no converters of the Mac CJK code pages: each is read as
    // the standard encoding it extends, with the single bytes of AppleSingleByte.
    {10001, "Shift_JIS"},
    {10002, "Big5"},
    {10003, "EUC-KR"},
    {10006, "x-mac-greek"},
    {10007, "x-mac-cyrillic"},
    {10008, "GB2312"},
    {10029, "x-mac-centraleurroman"},
    {10081, "x-mac-turkish"},
    {20866, "KOI8-R"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28595, "ISO-8859-5"},
    {28597, "ISO-8859-7"},
    {28599, "ISO-8859-9"},
    {28605, "ISO-8859-15"},
};

// The platform's name for a code page, or nullptr when it has none.
const char* CodecName(int codePage) {
    for (const auto& codec : Codecs)
        if (codec.codePage == codePage)
            return codec.name;
    return nullptr;
}

// A single byte that Mac Japanese, Chinese Traditional or Chinese Simplified adds
// to the encoding it extends (from Apple's mapping tables), or 0. Mac Korean's are
// left out.
char16_t AppleSingleByte(int codePage, unsigned char b) {
    if (codePage != 10001 && codePage != 10002 && codePage != 10008)
        return 0;
    switch (b) {
    case 0x80:
        return codePage == 10008 ? 0x00FC : u'\\';
    case 0xA0:
        return 0x00A0;
    case 0xFD:
        return 0x00A9;
    case 0xFE:
        return 0x2122;
    case 0xFF:
        return 0x2026;
    default:
        return 0;
    }
}

// The code pages of the font character sets (\fcharsetN) that have one.
constexpr struct {
    int charset;
    int codePage;
} Charsets[] = {
    {0, 1252},   {2, RtfCodePages::Symbol},
    {77, 10000}, {78, 10001}, // Mac Roman, Mac Japanese (Shift JIS)
    {79, 10003}, {80, 10008}, // Mac Korean (Hangul), Mac Chinese Simplified (GB2312)
    {81, 10002}, {85, 10006}, // Mac Chinese Traditional (Big5), Mac Greek
    {88, 10029}, {89, 10007},
    {128, 932},  {129, 949},
    {134, 936},  {136, 950},
    {161, 1253}, {162, 1254},
    {163, 1258}, {177, 1255},
    {181, 1255}, {178, 1256},
    {179, 1256}, {180, 1256},
    {186, 1257}, {204, 1251},
    {222, 874},  {238, 1250},
    {254, 437},  {255, 850},
};

} // namespace

namespace RtfCodePages {

int ForCharset(int charset, int documentCodePage) {
    for (const auto& entry : Charsets)
        if (entry.charset == charset)
            return entry.codePage;
    return documentCodePage;
}

bool IsDoubleByte(int codePage) {
    switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 10001:
    case 10002:
    case 10003:
    case 10008:
        return true;
    default:
        return false;
    }
}

bool IsLeadByte(int codePage, unsigned char b) {
    switch (codePage) {
    case 932:
    case 10001:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    case 10002:
    case 10008:
        return b >= 0xA1 && b <= 0xFC;
    case 10003:
        return b >= 0xA1 && b <= 0xFE;
    default:
        return false;
    }
}

bool IsKnown(int codePage) {
    if (codePage == 1252 || codePage == Symbol)
        return true;
    const char* name = CodecName(codePage);
    return name && QStringDecoder(name).isValid();
}

} // namespace RtfCodePages

RtfCodePageDecoder::RtfCodePageDecoder() = default;
RtfCodePageDecoder::~RtfCodePageDecoder() = default;

const RtfCodePageDecoder::Table& RtfCodePageDecoder::TableFor(int codePage) {
    if (lastTable_ && lastPage_ == codePage)
        return *lastTable_;
    // Windows-1252, the page of nearly every label and every other page's fallback, is
    // built once for all readings: a short label costs no table of its own.
    static const Table windows1252 = [] {
        Table table;
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString cp1252 = Windows1252::Decode(all);
        for (int b = 0; b < 256; ++b)
            table[b] = cp1252[b].unicode();
        return table;
    }();
    const char* name = codePage == 1252 ? nullptr : CodecName(codePage);
    if (!name) {
        lastPage_ = codePage;
        lastTable_ = &windows1252;
        return windows1252;
    }
    auto it = tables_.find(codePage);
    if (it == tables_.end()) {
        Table table = windows1252;
        QStringDecoder decoder(name);
        if (decoder.isValid()) {
            for (int b = 0; b < 256; ++b) {
                const char byte = char(b);
                const QString ch = decoder.decode(QByteArrayView(&byte, 1));
                decoder.resetState();
                table[b] = ch.size() == 1 ? ch[0].unicode() : char16_t(0xFFFD);
            }
            for (int b = 0; b < 256; ++b)
                if (const char16_t apple = AppleSingleByte(codePage, static_cast<unsigned char>(b)))
                    table[b] = apple;
        }
        it = tables_.emplace(codePage, table).first;
    }
    lastPage_ = codePage;
    lastTable_ = &it->second;
    return it->second;
}

char16_t RtfCodePageDecoder::Byte(int codePage, unsigned char b) {
    if (codePage == RtfCodePages::Symbol)
        return b;
    if (RtfCodePages::IsLeadByte(codePage, b))
        return 0xFFFD;
    return TableFor(codePage)[b];
}

QString RtfCodePageDecoder::Pair(int codePage, unsigned char lead, unsigned char trail) {
    auto it = pairDecoders_.find(codePage);
    if (it == pairDecoders_.end()) {
        const char* name = CodecName(codePage);
        auto decoder = std::make_unique<QStringDecoder>(name ? name : "");
        if (!decoder->isValid())
            decoder.reset();
        it = pairDecoders_.emplace(codePage, std::move(decoder)).first;
    }
    if (!it->second)
        return QString(QChar(0xFFFD));
    const char pair[2] = {char(lead), char(trail)};
    QString text = it->second->decode(QByteArrayView(pair, 2));
    it->second->resetState();
    if (text.isEmpty() || text.size() > 2)
        return QString(QChar(0xFFFD));
    return text;
}

bool RtfCodePageDecoder::Knows(int codePage) {
    auto it = known_.find(codePage);
    if (it == known_.end())
        it = known_.emplace(codePage, RtfCodePages::IsKnown(codePage)).first;
    return it->second;
}
