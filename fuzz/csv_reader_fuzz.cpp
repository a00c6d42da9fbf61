#include "TableCheck.h"
#include "base/Failure.h"
#include "merge/CsvReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = CsvReader::Decode(bytes);
    // The first byte picks the separator (found, comma, semicolon, tab) and the header.
    CsvReader::Options options;
    const int choice = size > 0 ? data[0] : 0;
    const QChar separators[] = {QChar(), QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    options.Separator = separators[choice & 3];
    options.HeaderRow = choice & 4 ? CsvReader::Header::None : CsvReader::Header::FirstRow;
    try {
        CheckTable(CsvReader::Parse(text, options), true);
    } catch (const Failure&) {
    }
    CheckTable(CsvReader::ParseList(text), true);
    return 0;
}
