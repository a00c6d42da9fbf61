#include "merge/CsvReader.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

// A client list as a spreadsheet saves it: a header, five columns, some quoted
// with separators and line breaks inside, UTF-8 with accents.
QByteArray ClientList(int records) {
    QByteArray bytes = "Number,Name,Address,City,Note\r\n";
    for (int i = 1; i <= records; ++i)
        bytes += QByteArray::number(2027000 + i) + ",\"Hernández, María " + QByteArray::number(i) +
                 "\",\"Calle Mayor " + QByteArray::number(i % 300) +
                 "\r\n2º izq.\",Sevilla,said \"\"yes\"\"\r\n";
    return bytes;
}

// Decoding and parsing, from the file's bytes to the table.
void BM_ReadCsv(benchmark::State& state) {
    const QByteArray bytes = ClientList(int(state.range(0)));
    for (auto _ : state) {
        const TDataTable table = CsvReader::Parse(CsvReader::Decode(bytes));
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadCsv)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
