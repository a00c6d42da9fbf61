/*
 * Drives the barcode dialog with keys and mouse clicks as a user would, and checks what the
 * editor's document then holds. An action is handed to WhenShown before the call, key or click
 * that opens the dialog, and the barcode is read back from the text afterwards. Each action starts
 * with a guard that closes the dialog when a check fails. A fresh window and editor are made
 * before each test; the last test builds a dialog directly, without the editor.
 */
#include "WhenShown.h"
#include "editor/BarcodeDialog.h"
#include "editor/WPRichText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using Symbology = TLabelBarcode::Symbology;

namespace {

// The barcodes of the editor's text, in order.
QList<TLabelBarcode> BarcodesIn(const QTextDocument* document) {
    QList<TLabelBarcode> barcodes;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (const auto barcode = LabelDocument::BarcodeAt(it.fragment().charFormat()))
                barcodes.append(*barcode);
        }
    }
    return barcodes;
}

// Dark pixels in a preview.
int Dark(const QLabel* preview) {
    const QImage image = preview->pixmap().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

// Types text over the whole of an edit, as a user selecting all and typing does.
void Retype(QWidget* edit, const QString& text) {
    // Goes through key events rather than setText, so the widget reacts as it does to typing; it
    // serves line edits and the size box alike.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// A check that fails in a dialog's action leaves the dialog, which is then cancelled.
auto CloseAfter(TBarcodeDialog* dialog) {
    // QVERIFY and QCOMPARE return from the action alone, so a failed check would otherwise leave
    // the dialog open and its opener waiting. After Return has accepted the dialog it is no longer
    // visible and the guard does nothing. The result must be kept in a named variable, or it runs
    // at once.
    return qScopeGuard([dialog] {
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Chooses the nth item of a list with the keys.
void Choose(QComboBox* box, int n) {
    // Home goes to the first item, then Down is pressed n times. Callers pass a Symbology value as
    // n, which works while the box lists the symbologies in the order of the enum; the tests check
    // the item's text afterwards.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < n; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

bool OkEnabled(const TBarcodeDialog* dialog) {
    return dialog->Buttons()->button(QDialogButtonBox::Ok)->isEnabled();
}

} // namespace

class TestBarcodeDialog : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_editor = new TWPRichText;
        m_editor->SetScreenPixelsPerInch(96);
        // 5760 by 4320 twips are 4 by 3 inches, 384 by 288 pixels at 96 per inch, so the whole
        // label fits the 600 by 450 view.
        m_editor->SetPageLayout(0, 0, 0, 0, 5760, 4320);
        m_editor->setParent(m_window.get());
        m_editor->setGeometry(0, 0, 600, 450);
        // One column is offered, so the dialog's field list is «Number» followed by «Case No».
        m_editor->OfferedColumns = [] { return QStringList{QStringLiteral("Case No")}; };
        m_window->resize(600, 450);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_editor->SetFocus();
        QTRY_VERIFY(m_editor->hasFocus());
    }
    // The window owns the editor as its child, so this deletes both; m_editor dangles until the
    // next init.
    void cleanup() { m_window.reset(); }

    // The user picks EAN-13, types data libzint refuses and is told why, with OK
    // disabled, until the data is right.
    void invalidDataIsRefusedWithTheReason() {
        QTest::keyClicks(m_editor, QStringLiteral("ab"));
        bool checked = false;
        WhenShown<TBarcodeDialog>([&](TBarcodeDialog* dialog) {
            const auto close = CloseAfter(dialog);
            const int before = Dark(dialog->Preview());
            QVERIFY(before > 0);
            Choose(dialog->SymbologyBox(), int(Symbology::Ean13));
            QCOMPARE(dialog->SymbologyBox()->currentText(), QStringLiteral("EAN-13"));
            QVERIFY(!dialog->LevelBox()->isEnabled());
            Retype(dialog->DataEdit(), QStringLiteral("12A"));
            QCOMPARE(dialog->Problem()->text(),
                     QStringLiteral("Invalid character in data (digits and \"+\" only)"));
            QVERIFY(!OkEnabled(dialog));
            // The check digit comes from the first twelve digits weighted 1 and 3 in turn:
            // 5+27+0+3+2+9+4+3+2+9+4+15 = 83, and 7 more make 90. So 8 is refused here and 7
            // accepted below.
            Retype(dialog->DataEdit(), QStringLiteral("5901234123458"));
            QCOMPARE(dialog->Problem()->text(),
                     QStringLiteral("Invalid check digit '8', expecting '7'"));
            QVERIFY(!OkEnabled(dialog));
            // Enter does not take data that cannot be encoded.
            QTest::keyClick(dialog->DataEdit(), Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            Retype(dialog->DataEdit(), QStringLiteral("5901234123457"));
            QVERIFY(dialog->Problem()->text().isEmpty());
            QVERIFY(OkEnabled(dialog));
            QTest::mouseClick(dialog->TextBox(), Qt::LeftButton);
            // Previews are compared by their count of dark pixels, so the new symbology, data and
            // text setting together must give another count than the dialog opened with.
            QVERIFY(Dark(dialog->Preview()) != before);
            // Reached after the checks above have passed; a failed one returns before it, and the
            // QVERIFY after InsertBarcode reports that.
            checked = true;
            QTest::keyClick(dialog->DataEdit(), Qt::Key_Return);
        });
        m_editor->InsertBarcode();
        QVERIFY(checked);
        TLabelBarcode expected;
        expected.symbology = Symbology::Ean13;
        // A part is either plain text with no field or, as in the next test, a field with an empty
        // text.
        expected.data = {{QStringLiteral("5901234123457"), std::nullopt}};
        expected.showText = true;
        QCOMPARE(BarcodesIn(m_editor->RtfText()), QList<TLabelBarcode>{expected});
        QCOMPARE(m_editor->RtfText()->toPlainText(), QStringLiteral("ab\uFFFC"));
        // Typing goes on as text.
        QTest::keyClicks(m_editor, QStringLiteral("c"));
        QCOMPARE(m_editor->RtfText()->toPlainText(), QStringLiteral("ab\uFFFCc"));
        QCOMPARE(BarcodesIn(m_editor->RtfText()).size(), 1);
    }

    // A field from the list goes into the data at the caret; data with fields is
    // checked record by record when merging, so OK stays enabled.
    void fieldsGoIntoTheData() {
        WhenShown<TBarcodeDialog>([](TBarcodeDialog* dialog) {
            const auto close = CloseAfter(dialog);
            Retype(dialog->DataEdit(), QStringLiteral("CASE-"));
            // The list: the numbering field, then the columns.
            QCOMPARE(dialog->FieldBox()->currentText(), QStringLiteral("«Number»"));
            QTest::keyClick(dialog->FieldBox(), Qt::Key_Down);
            QTest::mouseClick(dialog->InsertButton(), Qt::LeftButton);
            QCOMPARE(dialog->DataEdit()->text(), QStringLiteral("CASE-«Case No»"));
            QVERIFY(dialog->Problem()->text().isEmpty());
            // The letters of CASE- are no valid data for UPC-A, yet with a field in the data the
            // dialog shows a notice in place of a refusal.
            Choose(dialog->SymbologyBox(), int(Symbology::UpcA));
            QCOMPARE(dialog->SymbologyBox()->currentText(), QStringLiteral("UPC-A"));
            QCOMPARE(dialog->Problem()->text(),
                     QStringLiteral("The fields are filled in for each record when merging."));
            QVERIFY(OkEnabled(dialog));
            Choose(dialog->SymbologyBox(), int(Symbology::Qr));
            QCOMPARE(dialog->SymbologyBox()->currentText(), QStringLiteral("QR code"));
            QVERIFY(dialog->LevelBox()->isEnabled());
            // End picks the last level, expected as 3 below.
            QTest::keyClick(dialog->LevelBox(), Qt::Key_End);
            QTest::keyClick(dialog->DataEdit(), Qt::Key_Return);
        });
        m_editor->InsertBarcode();
        TLabelBarcode expected;
        expected.symbology = Symbology::Qr;
        expected.level = 3;
        expected.data = {{QStringLiteral("CASE-"), std::nullopt},
                         {QString(), TLabelField::Column(QStringLiteral("Case No"))}};
        QCOMPARE(BarcodesIn(m_editor->RtfText()), QList<TLabelBarcode>{expected});
    }

    // Double-click or Enter on a barcode opens its settings again; a change is one
    // step of undo, Cancel changes nothing.
    void doubleClickOrEnterEditsABarcode() {
        WhenShown<TBarcodeDialog>([](TBarcodeDialog* dialog) {
            const auto close = CloseAfter(dialog);
            Retype(dialog->DataEdit(), QStringLiteral("HELLO"));
            QTest::keyClick(dialog->DataEdit(), Qt::Key_Return);
        });
        m_editor->InsertBarcode();
        QCOMPARE(BarcodesIn(m_editor->RtfText()).size(), 1);
        const TLabelBarcode first = BarcodesIn(m_editor->RtfText()).front();

        bool opened = false;
        WhenShown<TBarcodeDialog>([&](TBarcodeDialog* dialog) {
            const auto close = CloseAfter(dialog);
            opened = true;
            QCOMPARE(dialog->DataEdit()->text(), QStringLiteral("HELLO"));
            Retype(dialog->SizeBox(), QStringLiteral("200"));
            QTest::keyClick(dialog->DataEdit(), Qt::Key_Return);
        });
        // The rectangle is in the viewport's coordinates, which is where the double click is sent.
        const QRect shown = m_editor->CharacterRect(0);
        QVERIFY(shown.width() > 10);
        QTest::mouseDClick(m_editor->viewport(), Qt::LeftButton, {}, shown.center());
        QTRY_VERIFY(opened);
        QCOMPARE(BarcodesIn(m_editor->RtfText()).front().scale, 200);
        m_editor->Undo();
        QCOMPARE(BarcodesIn(m_editor->RtfText()), QList<TLabelBarcode>{first});

        // Cleared, as the first dialog has set it; the check below must see the second one open.
        opened = false;
        WhenShown<TBarcodeDialog>([&](TBarcodeDialog* dialog) {
            const auto close = CloseAfter(dialog);
            opened = true;
            Retype(dialog->DataEdit(), QStringLiteral("OTHER"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        m_editor->SetCaretPosition(0);
        QTest::keyClick(m_editor, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(m_editor, Qt::Key_Return);
        QVERIFY(opened);
        QCOMPARE(BarcodesIn(m_editor->RtfText()), QList<TLabelBarcode>{first});
        QCOMPARE(m_editor->RtfText()->toPlainText(), QStringLiteral("\uFFFC"));
    }

    // Opened on a barcode, the dialog gives it back as it was: its number field keeps
    // its settings over the offered one of that name, its height every twip.
    void settingsComeBackUnchanged() {
        TLabelField number;
        number.kind = TLabelField::Kind::Number;
        number.name = QStringLiteral("Number");
        number.start = 101;
        number.digits = 4;
        TLabelBarcode barcode;
        barcode.symbology = Symbology::Code128;
        barcode.data = {{QStringLiteral("No. "), std::nullopt}, {QString(), number}};
        // 900 twips are 0.625 inch or 15.875 mm; a height read back from a rounded display could
        // miss 900 by some twips.
        barcode.height = 900;
        barcode.scale = 150;
        barcode.quietZone = 3;
        barcode.showText = true;
        // Same name, other start: the edit shows both as «Number», so the dialog must map that
        // text back to the field it was opened with, start 101 and not 1.
        TLabelField offered = number;
        offered.start = 1;
        const TBarcodeDialog dialog(barcode, {offered, TLabelField::Column("Case No")});
        QCOMPARE(dialog.DataEdit()->text(), QStringLiteral("No. «Number»"));
        QCOMPARE(dialog.Barcode(), barcode);
    }

private:
    std::unique_ptr<QWidget> m_window;
    TWPRichText* m_editor = nullptr;
};

QTEST_MAIN(TestBarcodeDialog)
#include "tst_barcodedialog.moc"
