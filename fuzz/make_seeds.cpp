// Writes the large hostile seeds of the fuzz targets: shapes users met (thousands
// of fonts, deep groups, huge counts) that are too big to keep in the repository.
// Every file stays within the fuzzers' -max_len of 65536 bytes, so no seed is cut.
//
//   make_seeds OUT   writes OUT/corpus/<target>/... and OUT/corpus-slow/<target>/...
//
// A shape whose reader is too slow today for the fuzz runs' time limit is written
// to corpus-slow/, which the CI run does not use yet.

#include "layouts/ValueStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MaxLen = 65536;

namespace fs = std::filesystem;

fs::path Out;
int Written = 0;
bool Failed = false;

void Write(const std::string& target, const std::string& name, const std::string& bytes,
           bool slow = false) {
    if (bytes.size() > MaxLen) {
        std::fprintf(stderr, "make_seeds: %s/%s has %zu bytes, more than %zu\n", target.c_str(),
                     name.c_str(), bytes.size(), MaxLen);
        Failed = true;
        return;
    }
    const fs::path folder = Out / (slow ? "corpus-slow" : "corpus") / target;
    fs::create_directories(folder);
    std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "make_seeds: cannot write %s\n", (folder / name).c_str());
        Failed = true;
    }
    ++Written;
}

std::string Repeat(const std::string& piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// As many pieces as fit in budget bytes, each made by make(i).
std::string Fill(std::size_t budget, const std::function<std::string(std::size_t)>& make) {
    std::string text;
    for (std::size_t i = 0;; ++i) {
        const std::string piece = make(i);
        if (text.size() + piece.size() > budget)
            return text;
        text += piece;
    }
}

// ---- RTF -------------------------------------------------------------------------

const std::string Head = "{\\rtf1\\ansi\\ansicpg1252\\deff0";

std::string Rtf(const std::string& body) {
    return Head + body + "}";
}

// The shapes are sized for a budget so that the same document also fits in a
// page file, in one cell or shared by 200. A shape marked slow goes to corpus-slow/
// until its reader is fast enough again; then its mark is dropped.
struct RtfShape {
    const char* name;
    std::function<std::string(std::size_t budget)> make;
    bool slowRtf = false;  // too slow for the RTF target
    bool slowPage = false; // too slow for the page-file target
};

std::string FontsInTableAndUse(std::size_t fonts) {
    std::string table = "{\\fonttbl";
    std::string body;
    for (std::size_t i = 0; i < fonts; ++i) {
        const std::string n = std::to_string(i);
        table += "{\\f" + n + "\\fnil F" + n + ";}";
        body += "\\f" + n + " x";
    }
    return Rtf(table + "}" + body);
}

const int Charsets[] = {0,   1,   2,   77,  128, 129, 130, 134, 136, 161,
                        162, 163, 177, 178, 186, 204, 222, 238, 255};

std::vector<RtfShape> RtfShapes() {
    return {
        {"fonts-in-table-and-use.rtf",
         [](std::size_t budget) {
             // As many fonts as fit: some 2,000 in 64 KB.
             std::size_t fonts = 1;
             while (FontsInTableAndUse(fonts + 1).size() <= budget)
                 fonts += std::max<std::size_t>(1, fonts / 16);
             while (FontsInTableAndUse(fonts).size() > budget)
                 --fonts;
             return FontsInTableAndUse(fonts);
         }},
        {"fonts-only-in-table.rtf",
         [](std::size_t budget) {
             const std::string table = Fill(
                 budget - 60, [](std::size_t i) { return "{\\f" + std::to_string(i) + " F;}"; });
             return Rtf("{\\fonttbl" + table + "}x");
         }},
        {"fonts-only-in-use.rtf",
         [](std::size_t budget) {
             return Rtf(
                 Fill(budget - 40, [](std::size_t i) { return "\\f" + std::to_string(i) + " x"; }));
         }},
        {"fonts-each-charset.rtf",
         [](std::size_t budget) {
             // Fonts of every character set, each used for a byte that needs its code page.
             std::string table = "{\\fonttbl";
             std::string body;
             for (std::size_t i = 0;; ++i) {
                 const std::string n = std::to_string(i);
                 const std::string entry = "{\\f" + n + "\\fcharset" +
                                           std::to_string(Charsets[i % std::size(Charsets)]) +
                                           " C" + n + ";}";
                 const std::string use = "\\f" + n + "\\'e9\\'a4";
                 if (Head.size() + table.size() + entry.size() + body.size() + use.size() + 4 >
                     budget)
                     break;
                 table += entry;
                 body += use;
             }
             return Rtf(table + "}" + body);
         }},
        {"colors-in-table-and-use.rtf",
         [](std::size_t budget) {
             std::string table = "{\\colortbl;";
             std::string body;
             for (std::size_t i = 1;; ++i) {
                 const std::string entry = "\\red" + std::to_string(i % 256) + ";";
                 const std::string use = "\\cf" + std::to_string(i) + " x";
                 if (Head.size() + table.size() + entry.size() + body.size() + use.size() + 4 >
                     budget)
                     break;
                 table += entry;
                 body += use;
             }
             return Rtf(table + "}" + body);
         }},
        {"sizes-1000.rtf",
         [](std::size_t) {
             std::string body;
             for (int i = 1; i <= 1000; ++i)
                 body += "\\fs" + std::to_string(i) + " a";
             return Rtf(body);
         }},
        {"sizes-as-many-as-fit.rtf",
         [](std::size_t budget) {
             return Rtf(Fill(budget - 40, [](std::size_t i) {
                 return "\\fs" + std::to_string(1 + i % 3276) + " a";
             }));
         }},
        {"sizes-in-groups.rtf",
         [](std::size_t budget) {
             return Rtf(Fill(budget - 40, [](std::size_t i) {
                 return "{\\fs" + std::to_string(2 + i % 200) + " a}";
             }));
         }},
        {"deep-groups.rtf",
         [](std::size_t budget) {
             const std::size_t depth = (budget - Head.size() - 4) / 2;
             return Rtf(std::string(depth, '{') + "a" + std::string(depth, '}'));
         }},
        {"deep-groups-unclosed.rtf",
         [](std::size_t budget) { return Head + std::string(budget - Head.size(), '{'); }},
        {"deep-groups-formatted.rtf",
         [](std::size_t budget) {
             const std::string open = "{\\b\\i\\fs30 a";
             const std::size_t depth = (budget - Head.size() - 4) / (open.size() + 1);
             return Rtf(Repeat(open, depth) + std::string(depth, '}'));
         }},
        {"deep-font-table.rtf",
         [](std::size_t budget) {
             const std::size_t depth = (budget - Head.size() - 40) / 2;
             return Rtf("{\\fonttbl" + std::string(depth, '{') + "\\f1 A;" +
                        std::string(depth, '}') + "}\\f1 x");
         }},
        {"sibling-groups.rtf",
         [](std::size_t budget) { return Rtf(Repeat("{a}", (budget - 40) / 3)); }},
        {"pars-10000.rtf", [](std::size_t) { return Rtf(Repeat("\\par", 10000)); }},
        {"pars-as-many-as-fit.rtf",
         [](std::size_t budget) { return Rtf(Repeat("\\par", (budget - 40) / 4)); }},
        {"pars-with-text.rtf",
         [](std::size_t budget) { return Rtf(Repeat("a\\par ", (budget - 40) / 6)); }},
        {"pards.rtf",
         [](std::size_t budget) { return Rtf(Repeat("\\pard\\qc a\\par ", (budget - 40) / 15)); }},
        {"line-breaks.rtf",
         [](std::size_t budget) { return Rtf(Repeat("\\line", (budget - 40) / 5)); }},
        {"tabs.rtf", [](std::size_t budget) { return Rtf(Repeat("\\tab", (budget - 40) / 4)); }},
        {"tab-stops.rtf",
         [](std::size_t budget) {
             // Far more stops than a paragraph keeps, each with a kind and a leader.
             std::string stops;
             for (int i = 0; stops.size() + 60 < budget; ++i)
                 stops += "\\tqr\\tldot\\tx" + std::to_string(i * 7);
             return Rtf(stops + " a\\tab b");
         }},
        {"cells.rtf",
         [](std::size_t budget) { return Rtf(Repeat("a\\cell ", (budget - 40) / 7)); }},
        {"rows.rtf",
         [](std::size_t budget) { return Rtf(Repeat("a\\cell\\row ", (budget - 40) / 11)); }},
        {"long-run.rtf",
         [](std::size_t budget) { return Rtf(" " + std::string(budget - 40, 'a')); }},
        {"long-run-words.rtf",
         [](std::size_t budget) { return Rtf(" " + Repeat("abcd ", (budget - 40) / 5)); }},
        {"long-run-hex.rtf",
         [](std::size_t budget) { return Rtf(Repeat("\\'e9", (budget - 40) / 4)); }},
        {"long-run-unicode.rtf",
         [](std::size_t budget) { return Rtf(Repeat("\\u8364?", (budget - 40) / 7)); }},
        {"long-run-formatted.rtf",
         [](std::size_t budget) {
             // Every letter in a run of its own: formats alternate letter by letter.
             return Rtf(Repeat("\\b a\\b0 a", (budget - 40) / 9));
         }},
        {"long-control-words.rtf",
         [](std::size_t budget) {
             return Rtf(Repeat("\\" + std::string(100, 'q') + " ", (budget - 40) / 102));
         }},
        {"long-number.rtf",
         [](std::size_t budget) { return Rtf("\\fs" + std::string(budget - 40, '9') + " a"); }},
        {"bin-claims-more.rtf",
         [](std::size_t budget) { return Rtf(Repeat("\\bin2147483647 a", (budget - 40) / 17)); }},
        {"skipped-destinations.rtf",
         [](std::size_t budget) {
             return Rtf(Repeat("{\\*\\unknownword a}", (budget - 40) / 18) + "x");
         }},
        {"unicode-fallbacks.rtf",
         [](std::size_t budget) { return Rtf(Repeat("\\uc64\\u8364", (budget - 40) / 11)); }},
    };
}

// ---- The value stream --------------------------------------------------------------

// The tags are the readers' own.
using namespace ValueTag;

struct Writer {
    std::string bytes;
    void Byte(std::uint8_t b) { bytes += char(b); }
    void UInt32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Byte(std::uint8_t(v >> (8 * i)));
    }
    void Integer(std::int32_t v) {
        Byte(Int32);
        UInt32(std::uint32_t(v));
    }
    void ShortString(const std::string& text) {
        Byte(std::uint8_t(text.size()));
        bytes += text;
    }
    void String(const std::string& text) {
        if (text.size() < 256) {
            Byte(ValueTag::String);
            ShortString(text);
        } else {
            Byte(LongString);
            UInt32(std::uint32_t(text.size()));
            bytes += text;
        }
    }
    void BinaryBlock(const std::string& data) {
        Byte(Binary);
        UInt32(std::uint32_t(data.size()));
        bytes += data;
    }
    void Header() {
        Byte(List);
        Integer(1);
        Integer(33);
        Byte(EndOfList);
    }
    // A layout record: its name, then 22 integers; across and down are fields 14, 15.
    void Layout(const std::string& name, int across, int down) {
        Byte(List);
        String(name);
        const std::int32_t fields[22] = {2600, 1000, 2750,   1000, 200, 500, 1, 8500, 11000, 0, 0,
                                         0,    0,    across, down, 0,   1,   0, 0,    0,     0, 0};
        for (const std::int32_t field : fields)
            Integer(field);
        Byte(EndOfList);
    }
    void Cell(const std::string& rtf) {
        Byte(List);
        bytes += "TPF0";
        ShortString("TWPRtfStorage");
        ShortString("");
        ShortString("RtfText.Data");
        BinaryBlock(rtf + std::string(4, '\0'));
        Byte(0);
        Byte(0);
        Byte(EndOfList);
    }
};

// A page of across x down labels, each cell holding cell(n).
std::string Page(int across, int down, const std::function<std::string(int)>& cell) {
    Writer w;
    w.Header();
    w.Layout("Hostile", across, down);
    for (int n = 0; n < across * down; ++n)
        w.Cell(cell(n));
    return w.bytes;
}

constexpr std::size_t PageOverhead = 300; // header, layout and one cell's wrapping

void PageSeeds() {
    for (const RtfShape& shape : RtfShapes()) {
        const std::string rtf = shape.make(MaxLen - PageOverhead);
        Write("page", std::string("cell-") + shape.name + ".FDX",
              Page(1, 1, [&](int) { return rtf; }), shape.slowPage);
    }
    // Every one of the 200 cells a page holds gets a small share of a hostile shape.
    const std::size_t share = (MaxLen - 200 * 60 - PageOverhead) / 200;
    for (const RtfShape& shape : RtfShapes()) {
        const std::string rtf = shape.make(share);
        if (rtf.size() > share)
            continue; // a shape of a fixed size, too big to share
        Write("page", std::string("200-cells-") + shape.name + ".FDX",
              Page(20, 10, [&](int) { return rtf; }), shape.slowPage);
    }
    // One cell whose component record lists its text again and again: each is read.
    {
        Writer w;
        w.Header();
        w.Layout("Hostile", 1, 1);
        w.Byte(List);
        w.bytes += "TPF0";
        w.ShortString("TWPRtfStorage");
        w.ShortString("");
        const std::string rtf = Rtf("\\fs30 a\\par b");
        while (w.bytes.size() + 40 + rtf.size() < MaxLen) {
            w.ShortString("RtfText.Data");
            w.BinaryBlock(rtf);
        }
        Write("page", "cell-property-repeated.FDX", w.bytes);
    }
    // A cell list that never ends: integers where the end of the list should be.
    {
        Writer w;
        w.Header();
        w.Layout("Hostile", 1, 1);
        w.Byte(List);
        w.bytes += "TPF0";
        w.ShortString("TWPRtfStorage");
        w.ShortString("");
        w.Byte(0);
        w.Byte(0);
        while (w.bytes.size() + 5 < MaxLen)
            w.Integer(7);
        Write("page", "cell-list-never-ends.FDX", w.bytes);
    }
}

void LayoutLibrarySeeds() {
    // More entries than the table holds.
    {
        Writer w;
        w.Header();
        for (int i = 0; w.bytes.size() + 200 < MaxLen; ++i)
            w.Layout("Layout " + std::to_string(i), 3, 10);
        Write("llo", "entries-as-many-as-fit.LLO", w.bytes);
    }
    // Entries whose names are as long as fit.
    {
        Writer w;
        w.Header();
        w.Layout(std::string(MaxLen - 200, 'N'), 3, 10);
        Write("llo", "name-as-long-as-fits.LLO", w.bytes);
    }
    // The header list that never ends.
    {
        Writer w;
        w.Byte(List);
        while (w.bytes.size() + 5 < MaxLen)
            w.Integer(1);
        Write("llo", "header-never-ends.LLO", w.bytes);
    }
    // An entry list that never ends: integers after the record's last field.
    {
        Writer w;
        w.Header();
        w.Byte(List);
        w.String("Endless");
        while (w.bytes.size() + 5 < MaxLen)
            w.Integer(2147483647);
        Write("llo", "entry-never-ends.LLO", w.bytes);
    }
    // Lists opened and never closed.
    {
        Writer w;
        w.Header();
        while (w.bytes.size() < MaxLen)
            w.Byte(List);
        Write("llo", "lists-opened.LLO", w.bytes);
    }
}

// ---- The settings file -------------------------------------------------------------

// Short distinct names: "a", "b", ..., "aa", ...
std::string Name(std::size_t i) {
    std::string name;
    do {
        name += char('a' + i % 26);
        i /= 26;
    } while (i);
    return name;
}

void ProfileSeeds() {
    Write("profile", "long-line.ini", "[MRU]\n" + std::string(MaxLen - 8, 'x') + "\n");
    Write("profile", "long-value.ini", "[MRU]\nF0=" + std::string(MaxLen - 10, 'v') + "\n");
    Write("profile", "long-key.ini", "[MRU]\n" + std::string(MaxLen - 10, 'k') + "=1\n");
    Write("profile", "long-header.ini", "[" + std::string(MaxLen - 3, 'S') + "]\n");
    Write("profile", "long-header-unclosed.ini", "[" + std::string(MaxLen - 1, 'S'));
    Write("profile", "no-line-end.ini", "[MRU]F0=" + std::string(MaxLen - 8, 'z'));
    Write("profile", "cr-line-ends.ini", Repeat("[MRU]\rF0=a\r", MaxLen / 12));
    Write("profile", "empty-lines.ini", "[MRU]" + std::string(MaxLen - 5, '\n'));
    Write("profile", "crlf-empty-lines.ini", "[MRU]" + Repeat("\r\n", (MaxLen - 5) / 2));
    {
        std::string text;
        for (std::size_t i = 0; i < 10000; ++i)
            text += "[" + Name(i) + "]\n";
        text += "[MRU]\nF0=x\n";
        Write("profile", "sections-10000.ini", text);
    }
    Write("profile", "same-section-10000.ini", Repeat("[MRU]\n", 10000));
    {
        std::string text = "[MRU]\n";
        for (std::size_t i = 0; i < 10000; ++i)
            text += Name(i) + "=\n";
        text += "F0=x\n";
        Write("profile", "keys-10000.ini", text);
    }
    Write("profile", "same-key-10000.ini", "[MRU]\n" + Repeat("F1=\n", 10000) + "F0=x\n");
    Write("profile", "equals-signs.ini", "[MRU]\nF0" + std::string(MaxLen - 10, '=') + "\n");
    Write("profile", "spaces.ini", "[MRU]\n" + std::string(MaxLen - 12, ' ') + "F0=x\n");
}

// ---- The help index -----------------------------------------------------------------

void HelpIndexSeeds() {
    Write("helpindex", "long-line.tsv", std::string(MaxLen - 1, 'x') + "\n");
    Write("helpindex", "long-keyword.tsv",
          "keyword\t" + std::string(MaxLen - 30, 'k') + "\tindex.html\n");
    Write("helpindex", "long-target.tsv",
          "keyword\tk\t" + std::string(MaxLen - 20, 'p') + ".html\n");
    Write("helpindex", "long-words.tsv",
          "keyword\t" + Repeat("word ", (MaxLen - 30) / 5) + "\tindex.html\n");
    Write("helpindex", "no-line-end.tsv",
          "keyword\tk\tindex.html#" + std::string(MaxLen - 30, 'a'));
    Write("helpindex", "tabs.tsv", std::string(MaxLen - 1, '\t') + "\n");
    Write("helpindex", "empty-lines.tsv", std::string(MaxLen, '\n'));
    Write("helpindex", "comments.tsv", Repeat("#\n", MaxLen / 2));
    {
        std::string text;
        for (std::size_t i = 0;; ++i) {
            const std::string line = "keyword\t" + Name(i) + "\ta.html#" + Name(i) + "\n";
            if (text.size() + line.size() > MaxLen)
                break;
            text += line;
        }
        Write("helpindex", "keywords-as-many-as-fit.tsv", text);
    }
    Write("helpindex", "same-keyword.tsv", Repeat("keyword\tTab\ta.html\n", MaxLen / 20));
    {
        std::string text;
        for (std::size_t i = 1;; ++i) {
            const std::string line = "topic\t" + std::to_string(i) + "\ta.html\n";
            if (text.size() + line.size() > MaxLen)
                break;
            text += line;
        }
        Write("helpindex", "topics-as-many-as-fit.tsv", text);
    }
    Write("helpindex", "bad-lines.tsv", Repeat("x\n", MaxLen / 2));
    Write("helpindex", "bad-targets.tsv", Repeat("keyword\tk\t../a\n", MaxLen / 15));
}

// ---- CSV and plain text lists -------------------------------------------------------

void CsvSeeds() {
    Write("csv", "separators.csv", std::string(MaxLen - 1, ',') + "\n");
    Write("csv", "ragged.csv", std::string(MaxLen / 2, ';') + "\n" + Repeat("x\n", MaxLen / 4 - 1));
    Write("csv", "same-name.csv", Repeat("Name,", MaxLen / 5 - 1) + "\n");
    Write("csv", "numbered-names.csv", Repeat("a (2),a,", MaxLen / 8 - 1) + "\n");
    Write("csv", "line-ends.csv", std::string(MaxLen, '\r'));
    Write("csv", "doubled-quotes.csv", "\"" + std::string(MaxLen - 2, '"'));
    Write("csv", "quoted-lines.csv", "\"" + Repeat("\r\n", MaxLen / 2 - 1) + "\"");
    Write("csv", "unbalanced.csv", Repeat("a,\"b\"\n", MaxLen / 7 - 1) + "\"x");
    Write("csv", "empty-quoted.csv", Repeat("\"\"\t", MaxLen / 3 - 1) + "\n");
}

void RtfSeeds() {
    for (const RtfShape& shape : RtfShapes())
        Write("rtf", shape.name, shape.make(MaxLen), shape.slowRtf);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUT\n");
        return 2;
    }
    Out = argv[1];
    // Seeds of an earlier run whose shape moved between the folders must not stay.
    fs::remove_all(Out / "corpus");
    fs::remove_all(Out / "corpus-slow");
    RtfSeeds();
    PageSeeds();
    LayoutLibrarySeeds();
    ProfileSeeds();
    HelpIndexSeeds();
    CsvSeeds();
    if (Failed)
        return 1;
    std::printf("make_seeds: %d seeds in %s\n", Written, Out.c_str());
    return 0;
}
