#include "PastedHtml.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <initializer_list>

namespace PastedHtml {

namespace {

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsNameChar(QChar c) {
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u':' || c == u'_';
}

bool IsSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool OneOf(const QString& name, std::initializer_list<const char16_t*> names) {
    return std::any_of(names.begin(), names.end(),
                       [&](const char16_t* candidate) { return name == candidate; });
}

struct Token {
    enum Kind { End, Text, StartTag, EndTag } kind = End;
    QStringView text; // a text run as written, references not yet decoded
    QString name;     // lower case
};

// Text runs and tags, in one pass that never looks at a character twice but for
// the searches that skip ahead. AsQt reads tags where Qt's parser reads them, so that
// nothing Qt nests is missed: every '<' opens a tag, and the contents of script and
// style are tags and text like any other. Otherwise tags are read as browsers read
// them: a '<' before anything but a letter is text, and script, style and title have no
// text to show.
class Tokens {
public:
    enum Reading { AsQt, AsBrowser };
    Tokens(QStringView html, Reading reading) : m_html(html), m_reading(reading) {}

    Token Next() {
        const qsizetype size = m_html.size();
        if (!m_rawEnd.isEmpty()) {
            // The contents of script, style and title are no text and no tags.
            const qsizetype end = m_html.indexOf(m_rawEnd, m_pos, Qt::CaseInsensitive);
            m_pos = end < 0 ? size : end;
            m_rawEnd.clear();
        }
        while (m_pos < size) {
            if (m_html[m_pos] != u'<') {
                qsizetype end = m_html.indexOf(u'<', m_pos);
                if (end < 0)
                    end = size;
                Token text{Token::Text, m_html.sliced(m_pos, end - m_pos), {}};
                m_pos = end;
                return text;
            }
            qsizetype i = m_reading == AsQt ? QtSpaceEnd(m_pos + 1) : m_pos + 1;
            const QStringView rest = m_html.sliced(i);
            // Comments end at "-->", other declarations (CDATA too) at the first '>'.
            if (rest.startsWith(u"!--")) {
                SkipPast(u"-->", i + 3);
                continue;
            }
            if (rest.startsWith(u'!') || (m_reading == AsBrowser && rest.startsWith(u'?'))) {
                SkipPast(u">", i + 1);
                continue;
            }
            const bool endTag = rest.startsWith(u'/');
            const qsizetype nameStart = i + (endTag ? 1 : 0);
            if (m_reading == AsBrowser &&
                (nameStart >= size || !IsAsciiLetter(m_html[nameStart]))) {
                // A '<' that starts no tag is text.
                Token text{Token::Text, m_html.sliced(m_pos, 1), {}};
                ++m_pos;
                return text;
            }
            i = m_reading == AsQt ? QtWordEnd(nameStart) : BrowserNameEnd(nameStart);
            Token tag{endTag ? Token::EndTag : Token::StartTag,
                      {},
                      m_html.sliced(nameStart, i - nameStart).trimmed().toString().toLower()};
            if (m_reading == AsQt && !endTag)
                i = QtAttributesEnd(i);
            // Up to the tag's '>': for Qt the first one after its attributes; in a browser's
            // reading the first outside a quoted value.
            bool afterEquals = false;
            while (i < size && m_html[i] != u'>') {
                const QChar c = m_html[i];
                if (m_reading == AsBrowser && afterEquals && (c == u'"' || c == u'\'')) {
                    const qsizetype close = m_html.indexOf(c, i + 1);
                    i = close < 0 ? size : close + 1;
                    afterEquals = false;
                    continue;
                }
                if (c == u'=')
                    afterEquals = true;
                else if (!IsSpace(c))
                    afterEquals = false;
                ++i;
            }
            m_pos = i < size ? i + 1 : size;
            if (m_reading == AsBrowser && !endTag &&
                OneOf(tag.name, {u"script", u"style", u"title"}))
                m_rawEnd = QStringLiteral("</") + tag.name;
            return tag;
        }
        return {};
    }

private:
    bool IsQtSpace(qsizetype i) const {
        return m_html[i].isSpace() && m_html[i] != QChar::ParagraphSeparator;
    }
    qsizetype QtSpaceEnd(qsizetype i) const {
        while (i < m_html.size() && IsQtSpace(i))
            ++i;
        return i;
    }

    // Where a word Qt's parser reads from i ends: a quoted one after its closing quote (a
    // single quote after a backslash closes nothing), any other before a '>', "/>", '<',
    // '=' or white space.
    qsizetype QtWordEnd(qsizetype i) const {
        const qsizetype size = m_html.size();
        if (i < size && (m_html[i] == u'"' || m_html[i] == u'\'')) {
            const QChar quote = m_html[i];
            qsizetype close = m_html.indexOf(quote, i + 1);
            while (quote == u'\'' && close > 0 && m_html[close - 1] == u'\\')
                close = m_html.indexOf(quote, close + 1);
            return close < 0 ? size : close + 1;
        }
        while (i < size) {
            const QChar c = m_html[i];
            if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() ||
                m_html.sliced(i).startsWith(u"/>"))
                break;
            ++i;
        }
        return i;
    }

    // Where Qt's parser stops reading attributes after a tag name that ends at i: only a
    // white space after the name starts them, then key and value words until a '>', a
    // '/' or a word that is empty.
    qsizetype QtAttributesEnd(qsizetype i) const {
        if (i >= m_html.size() || !IsQtSpace(i))
            return i;
        while (i < m_html.size()) {
            i = QtSpaceEnd(i);
            if (i >= m_html.size() || m_html[i] == u'>' || m_html[i] == u'/')
                break;
            const qsizetype keyEnd = QtWordEnd(i);
            if (keyEnd == i)
                break;
            i = QtSpaceEnd(keyEnd);
            if (i < m_html.size() && m_html[i] == u'=')
                i = QtWordEnd(QtSpaceEnd(i + 1));
        }
        return i;
    }

    qsizetype BrowserNameEnd(qsizetype i) const {
        while (i < m_html.size() && IsNameChar(m_html[i]))
            ++i;
        return i;
    }

    void SkipPast(QStringView end, qsizetype from) {
        const qsizetype at = m_html.indexOf(end, from);
        m_pos = at < 0 ? m_html.size() : at + end.size();
    }

    QStringView m_html;
    Reading m_reading;
    qsizetype m_pos = 0;
    QString m_rawEnd;
};

// The elements Qt's parser gives no children.
bool IsVoid(const QString& name) {
    return OneOf(name, {u"br", u"hr", u"img", u"meta"});
}

bool IsBlock(const QString& name) {
    return OneOf(name,
                 {u"address", u"article", u"aside",    u"blockquote", u"center",  u"dd",    u"div",
                  u"dl",      u"dt",      u"fieldset", u"footer",     u"form",    u"h1",    u"h2",
                  u"h3",      u"h4",      u"h5",       u"h6",         u"header",  u"hr",    u"li",
                  u"nav",     u"ol",      u"p",        u"pre",        u"section", u"table", u"ul"});
}

// Whether the open element on top ends where name starts, as Qt's parser ends it.
bool EndsAt(const QString& open, const QString& name) {
    if (open == u"p" || open == u"li" || open == u"tr")
        return name == open;
    if (open == u"dt" || open == u"dd")
        return name == u"dt" || name == u"dd";
    if (open == u"td" || open == u"th")
        return OneOf(name, {u"td", u"th", u"tr"});
    return false;
}

const QHash<QString, char16_t>& NamedReferences() {
    static const QHash<QString, char16_t> names{
        {QStringLiteral("amp"), u'&'},        {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},         {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''},      {QStringLiteral("nbsp"), u'\u00a0'},
        {QStringLiteral("copy"), u'\u00a9'},  {QStringLiteral("reg"), u'\u00ae'},
        {QStringLiteral("trade"), u'\u2122'}, {QStringLiteral("deg"), u'\u00b0'},
        {QStringLiteral("times"), u'\u00d7'}, {QStringLiteral("middot"), u'\u00b7'},
        {QStringLiteral("bull"), u'\u2022'},  {QStringLiteral("hellip"), u'\u2026'},
        {QStringLiteral("ndash"), u'\u2013'}, {QStringLiteral("mdash"), u'\u2014'},
        {QStringLiteral("lsquo"), u'\u2018'}, {QStringLiteral("rsquo"), u'\u2019'},
        {QStringLiteral("ldquo"), u'\u201c'}, {QStringLiteral("rdquo"), u'\u201d'},
        {QStringLiteral("laquo"), u'\u00ab'}, {QStringLiteral("raquo"), u'\u00bb'},
        {QStringLiteral("euro"), u'\u20ac'},  {QStringLiteral("pound"), u'\u00a3'},
        {QStringLiteral("sect"), u'\u00a7'},  {QStringLiteral("para"), u'\u00b6'},
    };
    return names;
}

// The character reference at text[at] ('&'): what it stands for and how long it is;
// nothing when it is none.
qsizetype DecodeReference(QStringView text, qsizetype at, QString& out) {
    const qsizetype semicolon =
        text.sliced(at, std::min<qsizetype>(text.size() - at, 12)).indexOf(u';');
    if (semicolon < 2)
        return 0;
    const QStringView body = text.sliced(at + 1, semicolon - 1);
    if (body.startsWith(u'#')) {
        bool ok = false;
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const uint code = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok)
            return 0;
        const bool valid = code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        const char32_t character = valid ? char32_t(code) : U'\uFFFD';
        out += QStringView(QChar::fromUcs4(character));
        return semicolon + 1;
    }
    const auto found = NamedReferences().constFind(body.toString());
    if (found == NamedReferences().cend())
        return 0;
    out += QChar(*found);
    return semicolon + 1;
}

} // namespace

Shape Measure(QStringView html) {
    Shape shape;
    QList<QString> open;
    QHash<QString, int> openCount;
    const auto pop = [&] {
        --openCount[open.last()];
        open.removeLast();
    };
    Tokens tokens(html, Tokens::AsQt);
    for (Token token = tokens.Next(); token.kind != Token::End; token = tokens.Next()) {
        if (token.kind == Token::StartTag) {
            if (++shape.Elements > ElementLimit) {
                shape.TooComplex = true;
                return shape;
            }
            if (IsVoid(token.name))
                continue;
            while (!open.isEmpty() && EndsAt(open.last(), token.name))
                pop();
            ++openCount[token.name];
            open.append(token.name);
            shape.Depth = std::max(shape.Depth, int(open.size()));
            if (shape.Depth > DepthLimit) {
                shape.TooComplex = true;
                return shape;
            }
        } else if (token.kind == Token::EndTag && openCount.value(token.name) > 0) {
            // Closes everything opened after its element; an end tag of nothing open
            // is ignored. Each element is closed once, so this stays linear.
            while (open.last() != token.name)
                pop();
            pop();
        }
    }
    return shape;
}

QString PlainText(QStringView html) {
    QString out;
    bool space = false; // whitespace seen since the last character
    int cellsInRow = 0;
    const auto atLineStart = [&] { return out.isEmpty() || out.endsWith(u'\n'); };
    const auto lineBreak = [&] {
        space = false;
        if (!atLineStart())
            out += u'\n';
    };
    Tokens tokens(html, Tokens::AsBrowser);
    for (Token token = tokens.Next(); token.kind != Token::End; token = tokens.Next()) {
        if (token.kind == Token::Text) {
            const QStringView text = token.text;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                if (IsSpace(c)) {
                    space = true;
                    continue;
                }
                if (space && !atLineStart() && !out.endsWith(u'\t'))
                    out += u' ';
                space = false;
                const qsizetype length = c == u'&' ? DecodeReference(text, i, out) : 0;
                if (length > 0)
                    i += length - 1;
                else
                    out += c;
            }
            continue;
        }
        const QString& name = token.name;
        if (name == u"br") {
            out += u'\n';
            space = false;
        } else if (name == u"tr") {
            lineBreak();
            cellsInRow = 0;
        } else if ((name == u"td" || name == u"th") && token.kind == Token::StartTag) {
            if (cellsInRow++ > 0) {
                out += u'\t';
                space = false;
            }
        } else if (IsBlock(name)) {
            lineBreak();
        }
    }
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

} // namespace PastedHtml
