/*
 * Builds, for a symbol font with a code table, a font in memory that draws the same bytes, and
 * registers it with the application. Family finds the table and calls Make on the first request.
 * Make takes glyphs from the installed symbol font where it can and from Sources otherwise, and
 * hands them to StandInFont::Write. The resulting family name, or an empty one on failure, is kept
 * for later calls.
 */
#include "SymbolStandIns.h"

#include "StandInFont.h"
#include "SymbolCodes.h"
#include "SymbolFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>

#include <fontconfig/fontconfig.h>
#include <map>
#include <memory>

namespace {

const QString Prefix = QStringLiteral("Tabwright stand-in ");

// The free fonts to take glyphs from, best first: fontconfig's order for the
// table's preferred families, each font with the characters it has.
class Sources {
public:
    explicit Sources(const SymbolCodes::Table& table) {
        // If no pattern can be made, fonts_ stays null and For finds nothing.
        FcPattern* pattern = FcPatternCreate();
        if (!pattern)
            return;
        // The order of adding is the order of preference, so drawnFrom must stay best first.
        for (const QString& family : table.drawnFrom)
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Both substitutions complete the pattern and must come before the sort that matches
        // against it.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse keeps fonts that add no new characters to those before them. For may pass over
        // an earlier font, and then needs these.
        fonts_ = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
    }
    ~Sources() {
        if (fonts_)
            FcFontSetDestroy(fonts_);
    }
    // The set has one owner; a copy would destroy it a second time.
    Sources(const Sources&) = delete;
    Sources& operator=(const Sources&) = delete;

    // The first font that has the character, at one pixel per font unit of the
    // stand-in; null where none has it.
    const QRawFont* For(char32_t character) {
        if (!fonts_)
            return nullptr;
        for (int i = 0; i < fonts_->nfont; ++i) {
            FcPattern* font = fonts_->fonts[i];
            FcCharSet* characters = nullptr;
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            int index = 0;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
                !FcCharSetHasChar(characters, character) ||
                FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            // A face of a collection other than its first cannot be opened by file.
            if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index != 0)
                continue;
            // Stand-ins and the symbol fonts themselves hold bytes, not characters.
            if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) {
                // Compares only the first family name the font gives.
                const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
                if (SymbolStandIns::IsStandIn(name) || SymbolCodes::Of(name))
                    continue;
            }
            const QString path = QString::fromUtf8(reinterpret_cast<const char*>(file));
            // Each path is opened once, and a font that turns out invalid is kept too, so it is
            // not opened again. The pointers given out stay good as long as this Sources lives.
            auto it = opened_.find(path);
            if (it == opened_.end())
                it = opened_
                         .emplace(path, std::make_unique<QRawFont>(path, StandInFont::UnitsPerEm,
                                                                   QFont::PreferNoHinting))
                         .first;
            // Asks the opened font as well, since fontconfig's character set alone does not show
            // that Qt can use the file.
            if (it->second->isValid() && it->second->supportsCharacter(uint(character)))
                return it->second.get();
        }
        return nullptr;
    }

private:
    FcFontSet* fonts_ = nullptr;
    std::map<QString, std::unique_ptr<QRawFont>> opened_;
};

std::optional<StandInFont::Glyph> GlyphOf(const QRawFont& font, const QString& text) {
    const QList<quint32> indexes = font.glyphIndexesForString(text);
    if (indexes.isEmpty() || indexes.first() == 0)
        return std::nullopt;
    const QList<quint32> one{indexes.first()};
    const QList<QPointF> advances = font.advancesForGlyphIndexes(one, QRawFont::UseDesignMetrics);
    return StandInFont::Glyph{font.pathForGlyph(one.first()),
                              advances.isEmpty() ? 0 : advances.first().x()};
}

QString Make(const SymbolCodes::Table& table) {
    const QString font = QString::fromLatin1(table.font);
    // The installed font of the name gives the glyphs it has, if it is a symbol font.
    std::optional<QRawFont> own;
    if (IsSymbolFontFamily(font)) {
        QFont installed(font);
        installed.setStyleStrategy(QFont::NoFontMerging);
        own = QRawFont::fromFont(installed);
        own->setPixelSize(StandInFont::UnitsPerEm);
    }
    Sources sources(table);
    std::array<std::optional<StandInFont::Glyph>, StandInFont::Codes> glyphs;
    // The line metrics come from the installed font if it is usable, otherwise from the first
    // source found in code order. The pointer may lead into sources, so it must be used before
    // that goes out of scope.
    const QRawFont* metricsFrom = own && own->isValid() ? &*own : nullptr;
    int found = 0;
    for (int code = 0; code < StandInFont::Codes; ++code) {
        // The private-use copy selects the byte in the font's symbol map: code 33 asks for U+F041,
        // byte 0x41, the same byte that table.codes[33] describes.
        if (own && own->isValid())
            glyphs[code] = GlyphOf(*own, QString(QChar(char16_t(0xF020 + code))));
        const char32_t character = table.codes[code];
        // Sources are searched only for codes the installed font left open, and a character of 0
        // leaves the code without a glyph.
        if (!glyphs[code] && character)
            if (const QRawFont* source = sources.For(character)) {
                glyphs[code] = GlyphOf(*source, QString::fromUcs4(&character, 1));
                if (!metricsFrom)
                    metricsFrom = source;
            }
        found += glyphs[code] ? 1 : 0;
    }
    // Without a single glyph there is nothing to register, and the empty name says so.
    if (!found || !metricsFrom)
        return {};
    const StandInFont::Metrics metrics{metricsFrom->ascent(), metricsFrom->descent(),
                                       metricsFrom->leading()};
    const QString family = Prefix + font;
    const int id =
        QFontDatabase::addApplicationFontFromData(StandInFont::Write(family, metrics, glyphs));
    // The name is returned only if Qt lists the new font under exactly this family, because
    // callers will ask for it by name.
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family) ? family
                                                                                  : QString();
}

} // namespace

namespace SymbolStandIns {

QString Family(const QString& name) {
    const SymbolCodes::Table* table = SymbolCodes::Of(name);
    if (!table)
        return {};
    // The application's fonts are the process's; so is the record of the stand-ins
    // added to them, each made once.
    static QHash<const SymbolCodes::Table*, QString> made;
    const auto it = made.constFind(table);
    if (it != made.constEnd())
        return it.value();
    const QString family = Make(*table);
    made.insert(table, family);
    return family;
}

bool IsStandIn(const QString& family) {
    return family.startsWith(Prefix, Qt::CaseInsensitive);
}

} // namespace SymbolStandIns
