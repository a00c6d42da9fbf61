#include "RtfCodePages.h"

#include "base/Windows1252.h"

#include <QStringDecoder>

namespace {

// The platform's name for a code page, or nullptr when it has none.
const char* CodecName(int codePage) {
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 860: return "IBM860";
    case 862: return "IBM862";
    case 863: return "IBM863";
    case 865: return "IBM865";
    case 866: return "IBM866";
    case 874: return "windows-874";
    case 932: return "windows-31j";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 10006: return "x-mac-greek";
    case 10007: return "x-mac-cyrillic";
    case 10029: return "x-mac-centraleurroman";
    case 10081: return "x-mac-turkish";
    case 20866: return "KOI8-R";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28595: return "ISO-8859-5";
    case 28597: return "ISO-8859-7";
    case 28599: return "ISO-8859-9";
    case 28605: return "ISO-8859-15";
    default: return nullptr;
    }
}

} // namespace

namespace RtfCodePages {

int ForCharset(int charset, int documentCodePage) {
    switch (charset) {
    case 0: return 1252;
    case 2: return Symbol;
    case 77: return 10000;
    case 85: return 10006;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177:
    case 181: return 1255;
    case 178:
    case 179:
    case 180: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return documentCodePage;
    }
}

bool IsDoubleByte(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

bool IsLeadByte(int codePage, unsigned char b) {
    switch (codePage) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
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
    auto it = tables_.find(codePage);
    if (it == tables_.end()) {
        Table table;
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString cp1252 = Windows1252::Decode(all);
        for (int b = 0; b < 256; ++b)
            table[b] = cp1252[b].unicode();
        const char* name = codePage == 1252 ? nullptr : CodecName(codePage);
        QStringDecoder decoder(name ? name : "");
        if (name && decoder.isValid()) {
            for (int b = 0; b < 256; ++b) {
                const char byte = char(b);
                const QString ch = decoder.decode(QByteArrayView(&byte, 1));
                decoder.resetState();
                table[b] = ch.size() == 1 ? ch[0].unicode() : char16_t(0xFFFD);
            }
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
