/*
 * Tests the search for symbol fonts in folders, using font files present on the machine. One test
 * checks the list of expected folders; the other fills a temporary folder with a plain font and a
 * broken file, registers it together with Wine's folder and asks Qt which families it then knows.
 * Registration changes the font database of the whole process, so the order of the steps matters.
 */
#include "TestFiles.h"
#include "fonts/SymbolFontFolders.h"
#include "fonts/SymbolFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

class TestSymbolFontFolders : public QObject {
    Q_OBJECT

private slots:
    void expectedFolders() {
        const QStringList folders = SymbolFontFolders::Expected();
        QVERIFY(folders.contains(QStringLiteral("/usr/share/wine/fonts")));
        QVERIFY(folders.contains(QDir::homePath() + QStringLiteral("/.fonts")));
    }

    // Wine's symbol fonts, which fontconfig does not see, become usable; fonts that
    // are no symbol fonts and files that are no fonts are left alone.
    void registersTheSymbolFontsOfAFolder() {
        const QString wine = QStringLiteral("/usr/share/wine/fonts");
        if (!QFile::exists(wine + QStringLiteral("/wingding.ttf")))
            QSKIP("Wine's fonts (package fonts-wine) are not installed");
        // If the family were known already, the checks after Register would prove nothing.
        QVERIFY(!QFontDatabase::hasFamily(QStringLiteral("Wingdings")));
        QTemporaryDir other;
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                            other.filePath(QStringLiteral("plain.ttf"))));
        TestFiles::WriteAll(other.filePath(QStringLiteral("broken.ttf")), "not a font");
        const QStringList added = SymbolFontFolders::Register({other.path(), wine});
        QVERIFY2(added.contains(QStringLiteral("Wingdings")), qPrintable(added.join(u',')));
        QVERIFY(added.contains(QStringLiteral("Webdings")));
        QVERIFY(!added.contains(QStringLiteral("DejaVu Sans")));
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Wingdings")));
        QVERIFY(IsSymbolFontFamily(QStringLiteral("Wingdings")));
        // QFontInfo names the font actually matched, so a substitute would show here.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Wingdings"))).family(),
                 QStringLiteral("Wingdings"));
        // Asked again, nothing is added twice.
        QVERIFY(SymbolFontFolders::Register({wine}).isEmpty());
    }
};

QTEST_MAIN(TestSymbolFontFolders)
#include "tst_symbolfontfolders.moc"
