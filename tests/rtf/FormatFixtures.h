#pragma once

// Small RTF documents, one a formatting property people paste into labels from
// LibreOffice and Word: what the reader must make of each (checked after reading and
// after saving and reading again, in tst_rtf) and what LibreOffice must show of what
// the writer wrote (in its HTML, in tst_rtf_libreoffice).

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace FormatFixtures {

struct Fixture {
    const char* name;
    const char* body;
    // The document's text, paragraphs joined by '\n'.
    const char* text;
    // "pos:key=value;..." as tst_rtf's attribute table reads them.
    const char* attributes;
    // "word@markup" or "word!markup", as tst_rtf_libreoffice's checks read them.
    QStringList html;
    // What LibreOffice's own XML format must hold where its HTML shows nothing of a
    // property (highlights, tab stops).
    QStringList odt = {};
};

// Font 0 is Arial, font 1 MS Mincho; colours 1 red, 2 blue, 3 yellow.
inline QByteArray Document(const char* body) {
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 "
                      "Arial;}{\\f1\\fnil\\fcharset128 MS Mincho;}}{\\colortbl;\\red255\\green0"
                      "\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}") +
           body + "}";
}

inline const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures = {
        {"highlight",
         "plain {\\highlight3 marked} after",
         "plain marked after",
         "0:bg=none;6:bg=#ffff00;6:shading=none;13:bg=none",
         {"marked!background"},
         {"fo:background-color=\"#ffff00\""}},
        {"character shading",
         "plain {\\chcbpat3 shaded} after",
         "plain shaded after",
         "6:bg=#ffff00;6:shading=#ffff00;13:bg=none",
         {"shaded@background: #ffff00", "after!background: #ffff00"}},
        {"old character background",
         "plain {\\cb3 shaded} after",
         "plain shaded after",
         "6:bg=#ffff00;6:shading=#ffff00;13:bg=none",
         {"shaded@background: #ffff00", "after!background: #ffff00"}},
        {"highlight over shading",
         "plain {\\chcbpat2\\highlight3 both} after",
         "plain both after",
         "6:bg=#ffff00;6:shading=#0000ff;11:bg=none",
         {"both@background: #0000ff"},
         {"fo:background-color=\"#ffff00\""}},
        {"capitals",
         "plain {\\caps capital} after",
         "plain capital after",
         "0:caps=0;6:caps=1;14:caps=0",
         {"capital@text-transform: uppercase", "after!text-transform"}},
        {"small capitals",
         "plain {\\scaps small} after {\\scaps\\scaps0 off}",
         "plain small after off",
         "6:caps=3;12:caps=0;18:caps=0",
         {"small@font-variant: small-caps", "after!small-caps"}},
        {"space before",
         "first\\par\\pard\\sb360 second\\par\\pard third",
         "first\nsecond\nthird",
         "0:sb=0;6:sb=360;13:sb=0",
         {"second@margin-top: 0.25in", "third!margin-top: 0.25in"}},
        {"space after",
         "\\sa720 first\\par\\pard second",
         "first\nsecond",
         "0:sa=720;6:sa=0",
         {"first@margin-bottom: 0.5in", "second!margin-bottom: 0.5in"}},
        {"line spacing in lines",
         "\\sl360\\slmult1 one and a half\\par\\pard single",
         "one and a half\nsingle",
         "0:lh=proportional 150;15:lh=single",
         {"half@line-height: 150%", "single@line-height: 100%"}},
        {"exact line spacing",
         "\\sl-360\\slmult0 exactly\\par\\pard single",
         "exactly\nsingle",
         "0:lh=fixed 360;8:lh=single",
         {"exactly@line-height: 0.25in", "single@line-height: 100%"}},
        {"line spacing at least",
         "\\sl360\\slmult0 at least\\par\\pard single",
         "at least\nsingle",
         "0:lh=minimum 360;9:lh=single",
         {"least@line-height: 0.25in", "single@line-height: 100%"}},
        {"tab stops",
         "\\tx720\\tqc\\tx2160\\tqr\\tldot\\tx4320\\tqdec\\tx5040 a\\tab b\\tab c\\tab "
         "12.5\\par\\pard none",
         "a\tb\tc\t12.5\nnone",
         "0:tabs=l720 c2160 r4320. d5040;12:tabs=",
         {},
         {"<style:tab-stop style:position=\"0.5in\"/>",
          "<style:tab-stop style:position=\"1.5in\" style:type=\"center\"/>",
          "<style:tab-stop style:position=\"3in\" style:type=\"right\" "
          "style:leader-style=\"dotted\" style:leader-text=\".\"/>",
          "<style:tab-stop style:position=\"3.5in\" style:type=\"char\" "
          "style:char=\".\"/>"}},
        {"field result",
         "see {\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}{\\fldrslt "
         "{\\ul\\cf2 the link}}} here",
         "see the link here",
         "4:ul=1;4:color=#0000ff;13:ul=0",
         {"link@<u>", "here!<u>"}},
        {"East Asian text at the default size",
         "{\\f1\\fs24 \\u26085?\\u26412?} {\\f1\\fs20 \\u26085?}",
         "\u65E5\u672C \u65E5",
         "0:size=12;3:size=10",
         {"\u65E5\u672C@font-size: 12pt", "\u65E5@font-size: 10pt"}},
    };
    return fixtures;
}

} // namespace FormatFixtures
