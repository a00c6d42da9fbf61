#include "richtext/SymbolFonts.h"
#include "richtext/WPRichText.h"
#include "symbols/GetSymbol.h"
#include "symbols/RptSpeedButton.h"
#include "symbols/SymbolFontFolders.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

QByteArray ClipboardRtf() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    for (const QString& format : data->formats())
        if (format.contains(QLatin1String("rtf"), Qt::CaseInsensitive) ||
            format.contains(QLatin1String("Rich Text"), Qt::CaseInsensitive))
            return data->data(format);
    return {};
}

std::unique_ptr<TGetSymbol> Picker() {
    return std::make_unique<TGetSymbol>(QFontDatabase::families(), [](const QString& family) {
        return IsSymbolFontFamily(family);
    });
}

} // namespace

class TestGetSymbol : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SymbolFontFolders::Register({QStringLiteral("/usr/share/wine/fonts")});
        if (!IsSymbolFontFamily(QStringLiteral("Wingdings")))
            QSKIP("Wine's symbol fonts (package fonts-wine) are not installed");
    }

    void fontsGridAndKeystrokes() {
        auto dialog = Picker();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Symbol Selector"));
        QVERIFY(dialog->HasFonts());
        QVERIFY(dialog->State.SymbolSets.contains(QStringLiteral("Wingdings")));
        for (const QString& family : dialog->State.SymbolSets)
            QVERIFY2(IsSymbolFontFamily(family), qPrintable(family));
        QCOMPARE(dialog->SymbolList->count(), 224);
        QCOMPARE(dialog->SymbolList->item(0)->text(), QStringLiteral(" "));
        QCOMPARE(dialog->SymbolList->item(223)->text(), QString(QChar(0xFF)));
        dialog->FormActivate();
        QCOMPARE(dialog->Keystroke->text(), QStringLiteral("Keystroke: Spacebar"));
        dialog->SymbolList->setCurrentRow(65 - 32);
        QCOMPARE(dialog->Keystroke->text(), QStringLiteral("Keystroke: A"));
        dialog->SymbolList->setCurrentRow(252 - 32);
        QCOMPARE(dialog->Keystroke->text(), QStringLiteral("Keystroke: Alt+0252"));
        QCOMPARE(dialog->SymbolList->font().pointSize(), 12);
    }

    // Ok puts the character on the clipboard in its font and size: RTF that keeps
    // the symbol character set and the byte, and plain text.
    void okHandsOverThePendingSymbol() {
        auto dialog = Picker();
        dialog->SymbolSets->setCurrentIndex(
            int(dialog->State.SymbolSets.indexOf(QStringLiteral("Wingdings"))));
        dialog->SymbolSetsClick();
        dialog->FormActivate();
        dialog->SymbolList->setCurrentRow(252 - 32);
        dialog->show();
        QTest::mouseClick(dialog->CopyCharButton, Qt::LeftButton);
        QCOMPARE(dialog->result(), TGetSymbol::ResultOk);
        const QByteArray rtf = ClipboardRtf();
        QVERIFY2(rtf.contains("Wingdings"), rtf.constData());
        QVERIFY(rtf.contains("\\fcharset2"));
        QVERIFY(rtf.contains("\\'fc"));
        QVERIFY(rtf.contains("\\fs24")); // 12 points
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasText());
    }

    // A font chosen without choosing a character hands over the old symbol; shown
    // again, the dialog builds it in the new font.
    void fontChangeAloneKeepsThePendingSymbol() {
        auto dialog = Picker();
        const int wingdings = int(dialog->State.SymbolSets.indexOf(QStringLiteral("Wingdings")));
        const int webdings = int(dialog->State.SymbolSets.indexOf(QStringLiteral("Webdings")));
        if (webdings < 0)
            QSKIP("needs Webdings beside Wingdings");
        dialog->SymbolSets->setCurrentIndex(wingdings);
        dialog->SymbolSetsClick();
        dialog->FormActivate();
        dialog->SymbolList->setCurrentRow(100);
        dialog->SymbolSets->setCurrentIndex(webdings);
        dialog->SymbolSetsClick();
        dialog->CopyCharButtonClick();
        QVERIFY(ClipboardRtf().contains("Wingdings"));
        dialog->FormActivate();
        dialog->CopyCharButtonClick();
        const QByteArray again = ClipboardRtf();
        QVERIFY(again.contains("Webdings"));
        QVERIFY(!again.contains("Wingdings"));
    }

    void sizesAndColumns() {
        auto dialog = Picker();
        dialog->FormActivate();
        QCOMPARE(dialog->State.GridColumns, 8);
        QTest::mouseClick(dialog->RptSpeedButton2, Qt::LeftButton);
        QCOMPARE(dialog->State.GridSize, 13);
        QCOMPARE(dialog->State.GridColumns, 10);
        QCOMPARE(dialog->SymbolList->font().pointSize(), 13);
        dialog->CopyCharButtonClick();
        QVERIFY(ClipboardRtf().contains("\\fs26"));
        QTest::mouseClick(dialog->PSpeedButton1, Qt::LeftButton);
        QCOMPARE(dialog->State.GridSize, 20);
        for (int i = 0; i < 80; ++i)
            QTest::mouseClick(dialog->RptSpeedButton1, Qt::LeftButton);
        QCOMPARE(dialog->State.GridSize, 6);
        QCOMPARE(dialog->State.GridColumns, 14);
        QVERIFY(dialog->RptSpeedButton1->AutoRepeat());
        QCOMPARE(dialog->RptSpeedButton1->InitialPause(), 400);
        QCOMPARE(dialog->RptSpeedButton1->RepeatPause(), 100);
    }

    void doubleClickIsOkAndCancelIsCancel() {
        auto dialog = Picker();
        dialog->FormActivate();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->SymbolList->setCurrentRow(2);
        QListWidgetItem* item = dialog->SymbolList->item(2);
        dialog->SymbolList->scrollToItem(item);
        const QRect at = dialog->SymbolList->visualItemRect(item);
        // A double click as the window system sends it: a click, then the second press.
        QTest::mouseClick(dialog->SymbolList->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseDClick(dialog->SymbolList->viewport(), Qt::LeftButton, {}, at.center());
        QCOMPARE(dialog->result(), TGetSymbol::ResultOk);
        dialog->show();
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        QCOMPARE(dialog->result(), TGetSymbol::ResultCancel);
        QList<int> topics;
        dialog->OnHelp = [&](int topic) { topics << topic; };
        QTest::mouseClick(dialog->Helpbutton, Qt::LeftButton);
        QCOMPARE(topics, QList<int>{1004});
    }

    void noSymbolFontInstalled() {
        TGetSymbol dialog({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")},
                          [](const QString& family) { return IsSymbolFontFamily(family); });
        QVERIFY(!dialog.HasFonts());
        QStringList told;
        dialog.OnInform = [&](const QString& text) { told << text; };
        QCOMPARE(dialog.Run(), TGetSymbol::ResultCancel);
        QCOMPARE(told, QStringList{QStringLiteral("No Symbol fonts installed")});
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TestGetSymbol)
#include "tst_getsymbol.moc"
