#include "WhenShown.h"
#include "editor/WPRichText.h"
#include "fonts/SymbolFontFolders.h"
#include "fonts/SymbolFonts.h"
#include "symbols/GetSymbol.h"
#include "symbols/RptSpeedButton.h"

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

// The picker as the program makes it.
std::unique_ptr<TGetSymbol> Picker() {
    return std::make_unique<TGetSymbol>(TGetSymbol::OfferedFonts(), &TGetSymbol::IsOffered);
}

// Chooses a font in the list as a user does.
void ChooseFont(TGetSymbol& dialog, const QString& family) {
    dialog.SymbolSets->setCurrentIndex(int(dialog.State.SymbolSets.indexOf(family)));
    dialog.SymbolSetsClick();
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
            QVERIFY2(IsSymbolFontFamily(family) || family == QLatin1String("Symbol") ||
                         family == QLatin1String("Zapf Dingbats"),
                     qPrintable(family));
        QCOMPARE(dialog->SymbolList->count(), 224);
        QCOMPARE(dialog->SymbolList->item(0)->text(), QStringLiteral(" "));
        QCOMPARE(dialog->SymbolList->item(223)->text(), QString(QChar(0xFF)));
        dialog->FormActivate();
        QCOMPARE(dialog->Keystroke->text(), QStringLiteral("Keystroke: Spacebar"));
        dialog->SymbolList->setCurrentRow(65 - 32);
        QCOMPARE(dialog->Keystroke->text(), QStringLiteral("Keystroke: A"));
        dialog->SymbolList->setCurrentRow(252 - 32);
        QCOMPARE(dialog->Keystroke->text(), QStringLiteral("Code 252, U+00FC"));
        QCOMPARE(dialog->SymbolList->font().pointSize(), 12);
        QCOMPARE(dialog->PSpeedButton1->text(), QStringLiteral("Size 20"));
    }

    // The symbol fonts the program draws through its stand-ins are offered beside the
    // installed ones, though fontconfig has no symbol font of their names here, and
    // hand over their bytes in the symbol character set.
    void standInFontsAreOffered_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("byte");
        QTest::newRow("Symbol, the heart") << "Symbol" << 0xA9 << QByteArray("\\'a9");
        QTest::newRow("Zapf Dingbats, an arrow") << "Zapf Dingbats" << 0xE0 << QByteArray("\\'e0");
        QTest::newRow("Zapf Dingbats, an ornament of the 0x80s")
            << "Zapf Dingbats" << 0x80 << QByteArray("\\'80");
    }
    void standInFontsAreOffered() {
        QFETCH(QString, family);
        QFETCH(int, code);
        QFETCH(QByteArray, byte);
        QVERIFY(!IsSymbolFontFamily(family));
        auto dialog = Picker();
        QVERIFY(dialog->State.SymbolSets.contains(QStringLiteral("Wingdings")));
        QVERIFY(dialog->SymbolSets->findText(family) >= 0);
        ChooseFont(*dialog, family);
        dialog->FormActivate();
        dialog->SymbolList->setCurrentRow(code - 32);
        dialog->CopyCharButtonClick();
        const QByteArray rtf = ClipboardRtf();
        QVERIFY2(rtf.contains(family.toLatin1() + ';'), rtf.constData());
        QVERIFY(rtf.contains("\\fcharset2 " + family.toLatin1() + ';'));
        QVERIFY2(rtf.contains(byte), rtf.constData());
    }

    // Ok puts the character on the clipboard in its font and size: RTF that keeps
    // the symbol character set and the byte, and plain text.
    void okHandsOverThePendingSymbol() {
        auto dialog = Picker();
        ChooseFont(*dialog, QStringLiteral("Wingdings"));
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

    // Ok hands over what the grid shows: after another font is chosen, the current
    // character in that font.
    void okAfterAFontChangeHandsOverTheShownFontsCharacter() {
        auto dialog = Picker();
        ChooseFont(*dialog, QStringLiteral("Wingdings"));
        dialog->FormActivate();
        dialog->SymbolList->setCurrentRow(0xA9 - 32);
        ChooseFont(*dialog, QStringLiteral("Symbol"));
        QCOMPARE(dialog->SymbolList->currentRow(), 0xA9 - 32);
        dialog->CopyCharButtonClick();
        const QByteArray rtf = ClipboardRtf();
        QVERIFY2(rtf.contains("Symbol;") && !rtf.contains("Wingdings"), rtf.constData());
        QVERIFY(rtf.contains("\\'a9"));
        // And back: the same character in the first font again.
        ChooseFont(*dialog, QStringLiteral("Wingdings"));
        dialog->CopyCharButtonClick();
        const QByteArray back = ClipboardRtf();
        QVERIFY2(back.contains("Wingdings;") && !back.contains("Symbol;"), back.constData());
        QVERIFY(back.contains("\\'a9"));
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

    // The grid has the keyboard when the dialog comes, so the arrows choose at once;
    // also the second time.
    void gridHasTheKeyboardWhenShown() {
        auto dialog = Picker();
        for (int time = 0; time < 2; ++time) {
            QWidget* focused = nullptr;
            WhenShown<TGetSymbol>([&](TGetSymbol* shown) {
                shown->activateWindow();
                if (!QTest::qWaitFor([&] { return shown->focusWidget() != nullptr; }))
                    qWarning("no control has the keyboard");
                focused = shown->focusWidget();
                shown->reject();
            });
            if (time == 1)
                dialog->SymbolSets->setFocus();
            QCOMPARE(dialog->Run(), TGetSymbol::ResultCancel);
            QCOMPARE(focused, dialog->SymbolList);
        }
    }
};

QTEST_MAIN(TestGetSymbol)
#include "tst_getsymbol.moc"
