#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// What the font database says about a family name, asked once per name (compared
// without regard to case) and remembered for as long as the cache lives. The program
// keeps one for its run and hands it to everything that writes documents or shows
// fonts; what is given none makes its own. Needs a QGuiApplication.
class SymbolFontCache {
public:
    bool IsSymbol(const QString& family);
    // Installed and of fixed pitch.
    bool IsFixedPitch(const QString& family);
    // InstalledFonts::DrawnFamily of the name.
    QString DrawnFamily(const QString& name);
    // The installed family to lay text of a font name out in, when the font
    // database would otherwise have to search for one: for a name neither installed
    // nor known to fontconfig, the family fontconfig gives every such name. Empty
    // for names the database finds by itself. Cheap per name, so that a document
    // naming thousands of fonts from elsewhere costs no search per font and layout.
    QString LayoutFamily(const QString& name);

    // How many times the font database was asked about a name, for the facts but
    // the layout family; how many times fontconfig was, for that.
    int Queries() const { return queries_; }
    int LayoutQueries() const { return layoutQueries_; }

private:
    struct Facts {
        int known = 0; // the Fact bits below that have been asked
        bool symbol = false;
        bool fixedPitch = false;
        QString drawn;
        QString layout;
    };
    enum Fact { Symbol = 1, FixedPitch = 2, Drawn = 4, Layout = 8 };
    Facts& Ask(const QString& family, Fact fact);
    // A name the database does not list cannot be an installed family; asking
    // fontconfig about it (QFontDatabase::hasFamily) costs a substitution per name.
    bool Listed(const QString& family);

    // What fontconfig's configuration makes of a family name, with the name itself
    // left out: names it has no rule for all come out alike.
    static QStringList Substitutes(const QString& name);

    QHash<QString, Facts> known_;
    QString lastLayoutName_;
    QString lastLayout_;
    QStringList unknownSubstitutes_;
    QString unknownFamily_;
    QSet<QString> listed_; // installed families, case-folded, with and without foundry
    bool listedRead_ = false;
    int queries_ = 0;
    int layoutQueries_ = 0;
};
