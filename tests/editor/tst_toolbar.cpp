#include "AccessibleNames.h"
#include "InkImages.h"
#include "WhenShown.h"
#include "editor/NumberFieldDialog.h"
#include "editor/WPRichText.h"
#include "editor/WPToolBar.h"
#include "fonts/SymbolFontCache.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPRtfStorage.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <memory>

namespace {

const QString Sans = QStringLiteral("Liberation Sans");
const QString Serif = QStringLiteral("Liberation Serif");

QTextCharFormat FormatAt(const QTextDocument* document, int position) {
    QTextCursor cursor(const_cast<QTextDocument*>(document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

QString FamilyOf(const QTextCharFormat& format) {
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

// Every family name fontconfig knows, as other programs ask for fonts by.
QSet<QString> FontconfigFamilies() {
    QProcess list;
    list.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
    QSet<QString> families;
    if (!list.waitForFinished())
        return families;
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n'))
        for (const QString& name : line.split(u','))
            if (!name.trimmed().isEmpty())
                families.insert(name.trimmed());
    return families;
}

} // namespace

class TestToolBar : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    TWPRichText* m_editor = nullptr;
    TWPToolBar* m_toolBar = nullptr;

    // "plain fancy": "plain" in 12 pt Sans, "fancy" in bold red 20 pt Serif.
    void LoadSample() {
        TWPRtfStorage storage;
        QTextCursor cursor(storage.RtfText());
        QTextCharFormat plain;
        plain.setFontFamilies({Sans});
        plain.setFontPointSize(12);
        cursor.insertText(QStringLiteral("plain "), plain);
        QTextCharFormat fancy;
        fancy.setFontFamilies({Serif});
        fancy.setFontPointSize(20);
        fancy.setFontWeight(QFont::Bold);
        fancy.setForeground(QColor(255, 0, 0));
        cursor.insertText(QStringLiteral("fancy"), fancy);
        m_editor->Assign(storage);
    }

    void Click(QAction* action) {
        QWidget* button = m_toolBar->widgetForAction(action);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A window manager gives the window the keyboard again once a dialog over it
    // closed; the offscreen platform leaves that to the test.
    void ReactivateWindow() {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Opens a list with the arrow key and chooses an entry with the keys, as a user does.
    void Choose(QComboBox* box, const QString& entry) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QTRY_VERIFY(box->view()->isVisible());
        QCOMPARE(LabelFields::In(m_editor->RtfText()).size(), 0);
        QTest::keyClick(box->view(), Qt::Key_Home);
        for (int i = 0; i < box->count() && box->view()->currentIndex().data() != entry; ++i)
            QTest::keyClick(box->view(), Qt::Key_Down);
        QCOMPARE(box->view()->currentIndex().data().toString(), entry);
        QTest::keyClick(box->view(), Qt::Key_Return);
    }

    // Types into an editable list and confirms with Enter, as a user does.
    void Enter(QComboBox* box, const QString& text) {
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }

private slots:
    void initTestCase() { QVERIFY(QFontInfo(QFont(Serif)).family() == Serif); }

    void init() {
        m_window = std::make_unique<QWidget>();
        m_editor = new TWPRichText(m_window.get());
        m_editor->SetScreenPixelsPerInch(96);
        m_editor->SetPageLayout(0, 0, 0, 0, 5760, 2880);
        m_editor->setGeometry(0, 60, 500, 200);
        m_toolBar = new TWPToolBar(m_editor, m_window.get());
        m_toolBar->setGeometry(0, 0, 900, 40);
        m_window->resize(900, 300);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_editor->SetFocus();
        QTRY_VERIFY(m_editor->hasFocus());
    }

    void cleanup() { m_window.reset(); }

    void listsOfferWhatTheyShould() {
        QCOMPARE(m_toolBar->FontSizeBox()->count(), 16);
        QCOMPARE(m_toolBar->FontSizeBox()->itemText(0), QStringLiteral("8"));
        QCOMPARE(m_toolBar->FontSizeBox()->itemText(15), QStringLiteral("72"));
        QVERIFY(m_toolBar->FontNameBox()->findText(Serif) >= 0);
        QCOMPARE(m_toolBar->ColorBox()->count(), 16);
        QCOMPARE(m_toolBar->ColorBox()->itemText(9), QStringLiteral("Red"));
        QVERIFY(!m_toolBar->ColorBox()->itemIcon(9).isNull());
        // Buttons show an icon from the theme, or their short text where it has none.
        for (QAction* action : {m_toolBar->BoldAction(), m_toolBar->CopyAction()})
            QVERIFY(!action->icon().isNull() || !action->iconText().isEmpty());
    }

    // One entry per family, named as fontconfig (and every other program) names it,
    // and the symbol fonts the program draws through stand-ins under their own names.
    void fontListNamesEachFamilyOnce() {
        QSet<QString> known = FontconfigFamilies();
        QVERIFY2(known.contains(Sans), "fc-list (package fontconfig) lists the fonts");
        const QStringList standIns{"Symbol", "Zapf Dingbats", "Wingdings", "Webdings"};
        for (const QString& name : standIns) {
            QVERIFY2(m_toolBar->FontNameBox()->findText(name) >= 0, qPrintable(name));
            known.insert(name);
        }
        QComboBox* names = m_toolBar->FontNameBox();
        QSet<QString> seen;
        for (int i = 0; i < names->count(); ++i) {
            const QString name = names->itemText(i);
            QVERIFY2(known.contains(name), qPrintable(name));
            QVERIFY2(!seen.contains(name.toCaseFolded()), qPrintable(name));
            seen.insert(name.toCaseFolded());
        }
        QVERIFY(names->findText(Serif) >= 0);
        // What is chosen is what the RTF calls the font.
        m_editor->InsertText(QStringLiteral("x"));
        for (int i = 0; i < names->count(); ++i) {
            m_editor->SelectAllText();
            Enter(names, names->itemText(i));
            TWPRtfStorage copy;
            copy.Assign(m_editor->RtfText());
            const QByteArray rtf = copy.SaveRtf();
            QVERIFY2(rtf.contains(' ' + names->itemText(i).toUtf8() + ';'), rtf.constData());
        }
        // A stand-in's font shows as itself, not as what fontconfig would put in for it,
        // and its text keeps the symbol character set.
        for (const QString& name : standIns) {
            m_editor->SelectAllText();
            Enter(names, name);
            QCOMPARE(names->currentText(), name);
            TWPRtfStorage copy;
            copy.Assign(m_editor->RtfText());
            QVERIFY(copy.SaveRtf().contains("\\fcharset2 " + name.toUtf8() + ';'));
        }
    }

    // The box shows a whole name, and its list every name whole.
    void fontListShowsWholeNames() {
        QComboBox* names = m_toolBar->FontNameBox();
        QString longest;
        for (int i = 0; i < names->count(); ++i)
            if (names->fontMetrics().horizontalAdvance(names->itemText(i)) >
                names->fontMetrics().horizontalAdvance(longest))
                longest = names->itemText(i);
        QVERIFY(names->lineEdit()->width() >=
                names->lineEdit()->fontMetrics().horizontalAdvance(longest) + 4);
        // Squeezed by a narrow window, the box gives way, its list does not.
        m_toolBar->resize(300, m_toolBar->height());
        QTRY_VERIFY(names->lineEdit()->width() <
                    names->lineEdit()->fontMetrics().horizontalAdvance(longest));
        names->setFocus();
        QTest::keyClick(names->lineEdit(), Qt::Key_F4);
        QAbstractItemView* view = names->view();
        QTRY_VERIFY(view->isVisible());
        for (int i = 0; i < names->count(); ++i) {
            const QModelIndex index = names->model()->index(i, 0);
            QVERIFY2(view->sizeHintForIndex(index).width() <= view->viewport()->width(),
                     qPrintable(names->itemText(i)));
        }
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
    }

    // Arial is not installed: it shows as, and is drawn in, the font fontconfig puts
    // in for it, while the document keeps the name Arial.
    void arialShowsAsTheFontItIsDrawnIn() {
        QVERIFY(m_editor->RtfText()->isEmpty());
        QCOMPARE(m_editor->FontName(m_editor->GetWritingAttr().FontNr), QStringLiteral("Arial"));
        QCOMPARE(m_toolBar->FontNameBox()->currentText(), Sans);
        QCOMPARE(m_toolBar->FontNameBox()->currentIndex(),
                 m_toolBar->FontNameBox()->findText(Sans));
        QTest::keyClicks(m_editor, QStringLiteral("Hamburgefonts"));
        QCOMPARE(m_toolBar->FontNameBox()->currentText(), Sans);
        // A size from the toolbar leaves the name alone.
        m_editor->SelectAllText();
        Enter(m_toolBar->FontSizeBox(), QStringLiteral("20"));
        TWPRtfStorage copy;
        copy.Assign(m_editor->RtfText());
        const QByteArray rtf = copy.SaveRtf();
        QVERIFY2(rtf.contains(" Arial;") && !rtf.contains("Liberation"), rtf.constData());
        // Drawn as the same text in Liberation Sans is.
        m_editor->SetCaretPosition(0);
        m_toolBar->FontSizeBox()->setFocus(); // no caret in the pictures
        QTRY_VERIFY(!m_editor->hasFocus());
        const QImage arial = m_editor->grab().toImage();
        m_editor->SelectAllText();
        m_editor->SetFontName(Sans);
        m_editor->SetCaretPosition(0);
        const QImage liberation = m_editor->grab().toImage();
        QVERIFY(InkImages::InkBands(arial) == 1);
        QCOMPARE(arial, liberation);
    }

    void shownFamilyAskedOncePerNameThroughTheEditorsCache() {
        auto fonts = std::make_shared<SymbolFontCache>();
        TWPRichText editor(m_window.get(), fonts);
        TWPToolBar toolBar(&editor, m_window.get());
        const int before = fonts->Queries(); // the default font's shown family
        QCOMPARE(toolBar.FontNameBox()->currentText(), Sans);
        editor.InsertText(QStringLiteral("some text"));
        editor.SelectAllText();
        TWPWritingAttr attr = editor.GetWritingAttr();
        attr.FontNr = editor.FontIndex(QStringLiteral("No Such Font"));
        editor.SetWritingAttr(attr); // its symbol check and its shown family
        QCOMPARE(toolBar.FontNameBox()->currentText(), QStringLiteral("No Such Font"));
        QCOMPARE(fonts->Queries(), before + 2);
        for (int position = 1; position <= 9; ++position)
            editor.SetCaretPosition(position);
        editor.InsertText(QStringLiteral("more"));
        QCOMPARE(toolBar.FontNameBox()->currentText(), QStringLiteral("No Such Font"));
        QCOMPARE(fonts->Queries(), before + 2);
        // Another toolbar on the program's cache asks nothing again.
        TWPToolBar second(&editor, m_window.get());
        QCOMPARE(second.FontNameBox()->currentText(), QStringLiteral("No Such Font"));
        QCOMPARE(fonts->Queries(), before + 2);
    }

    void enabledAsAWhole() {
        const QList<QWidget*> parts = {m_toolBar->FontNameBox(),
                                       m_toolBar->FontSizeBox(),
                                       m_toolBar->ColorBox(),
                                       m_toolBar->widgetForAction(m_toolBar->BoldAction()),
                                       m_toolBar->widgetForAction(m_toolBar->AlignCenterAction()),
                                       m_toolBar->widgetForAction(m_toolBar->PasteAction())};
        m_toolBar->setEnabled(false);
        for (QWidget* part : parts)
            QVERIFY(!part->isEnabled());
        m_toolBar->setEnabled(true);
        for (QWidget* part : parts)
            QVERIFY(part->isEnabled());
    }

    void showsTheAttributesAtTheCaret() {
        LoadSample();
        m_editor->SetCaretPosition(2);
        QVERIFY(!m_toolBar->BoldAction()->isChecked());
        QCOMPARE(m_toolBar->FontNameBox()->currentText(), Sans);
        QCOMPARE(m_toolBar->FontSizeBox()->currentText(), QStringLiteral("12"));
        QCOMPARE(m_toolBar->ColorBox()->currentIndex(), 0);
        // Moving with the keyboard updates it too.
        m_editor->SetCaretPosition(7);
        QTest::keyClick(m_editor, Qt::Key_Right);
        QVERIFY(m_toolBar->BoldAction()->isChecked());
        QCOMPARE(m_toolBar->FontNameBox()->currentText(), Serif);
        QCOMPARE(m_toolBar->FontSizeBox()->currentText(), QStringLiteral("20"));
        QCOMPARE(m_toolBar->ColorBox()->currentIndex(), 9);
        QVERIFY(m_toolBar->AlignLeftAction()->isChecked());
        // A font that is not installed keeps its name.
        TWPWritingAttr attr = m_editor->GetWritingAttr();
        attr.FontNr = m_editor->FontIndex(QStringLiteral("No Such Font"));
        m_editor->SetWritingAttr(attr);
        QCOMPARE(m_toolBar->FontNameBox()->currentText(), QStringLiteral("No Such Font"));
    }

    // A font or size typed into a list and not confirmed gives way to the caret's when
    // the caret moves, also to where the attributes are the same.
    void unconfirmedTextGivesWayWhenTheCaretMoves_data() {
        QTest::addColumn<bool>("size");
        QTest::newRow("size") << true;
        QTest::newRow("font") << false;
    }
    void unconfirmedTextGivesWayWhenTheCaretMoves() {
        QFETCH(bool, size);
        LoadSample();
        m_editor->SetCaretPosition(1);
        QComboBox* box = size ? m_toolBar->FontSizeBox() : m_toolBar->FontNameBox();
        const QString shown = box->currentText();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), size ? QStringLiteral("30") : QStringLiteral("Dots"));
        QVERIFY(box->currentText() != shown);
        m_editor->SetCaretPosition(2);
        QCOMPARE(box->currentText(), shown);
    }

    void boldMakesTheSelectionBold() {
        LoadSample();
        m_editor->SetCaretPosition(0);
        m_editor->SetSelLength(5);
        Click(m_toolBar->BoldAction());
        QVERIFY(FormatAt(m_editor->RtfText(), 0).fontWeight() >= QFont::Bold);
        QVERIFY(FormatAt(m_editor->RtfText(), 4).fontWeight() >= QFont::Bold);
        QVERIFY(FormatAt(m_editor->RtfText(), 5).fontWeight() < QFont::Bold);
        // Only the weight changed: the pieces keep their fonts and sizes.
        QCOMPARE(FamilyOf(FormatAt(m_editor->RtfText(), 0)), Sans);
        QVERIFY(m_toolBar->BoldAction()->isChecked());
        QVERIFY(m_editor->hasFocus());
        Click(m_toolBar->BoldAction());
        QVERIFY(FormatAt(m_editor->RtfText(), 0).fontWeight() < QFont::Bold);
        QVERIFY(!m_toolBar->BoldAction()->isChecked());
    }

    void sizeFromTheList() {
        LoadSample();
        m_editor->SelectAllText();
        Enter(m_toolBar->FontSizeBox(), QStringLiteral("8"));
        QCOMPARE(FormatAt(m_editor->RtfText(), 0).fontPointSize(), 8.0);
        QCOMPARE(FormatAt(m_editor->RtfText(), 8).fontPointSize(), 8.0);
        // The other attributes of each piece stay.
        QCOMPARE(FamilyOf(FormatAt(m_editor->RtfText(), 8)), Serif);
        QVERIFY(m_editor->hasFocus());
        QCOMPARE(m_toolBar->FontSizeBox()->currentText(), QStringLiteral("8"));
    }

    void typedSizes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("not in the list") << "13" << 13.0;
        QTest::newRow("large") << "72" << 72.0;
        QTest::newRow("above 72 is cut to 72") << "100" << 72.0;
        QTest::newRow("below 8 is refused") << "7" << 12.0;
        QTest::newRow("not a number") << "x" << 12.0;
    }
    void typedSizes() {
        QFETCH(QString, typed);
        QFETCH(qreal, expected);
        LoadSample();
        m_editor->SetCaretPosition(0);
        m_editor->SetSelLength(5);
        Enter(m_toolBar->FontSizeBox(), typed);
        QCOMPARE(FormatAt(m_editor->RtfText(), 0).fontPointSize(), expected);
    }

    void fontAndColour() {
        LoadSample();
        m_editor->SetCaretPosition(0);
        m_editor->SetSelLength(5);
        Enter(m_toolBar->FontNameBox(), Serif);
        QCOMPARE(FamilyOf(FormatAt(m_editor->RtfText(), 0)), Serif);
        QCOMPARE(FormatAt(m_editor->RtfText(), 0).fontPointSize(), 12.0);
        QComboBox* colours = m_toolBar->ColorBox();
        colours->setFocus();
        colours->setCurrentIndex(11);
        QTest::keyClick(colours, Qt::Key_Down); // to blue, as a user steps through it
        QCOMPARE(FormatAt(m_editor->RtfText(), 0).foreground().color(), QColor(0, 0, 255));
        QCOMPARE(FormatAt(m_editor->RtfText(), 7).foreground().color(), QColor(255, 0, 0));
    }

    void alignment() {
        LoadSample();
        Click(m_toolBar->AlignCenterAction());
        QCOMPARE(m_editor->Alignment(), Qt::Alignment(Qt::AlignHCenter));
        QVERIFY(m_toolBar->AlignCenterAction()->isChecked());
        Click(m_toolBar->AlignRightAction());
        QCOMPARE(m_editor->Alignment(), Qt::Alignment(Qt::AlignRight));
        QVERIFY(!m_toolBar->AlignCenterAction()->isChecked());
        Click(m_toolBar->AlignLeftAction());
        QCOMPARE(m_editor->Alignment(), Qt::Alignment(Qt::AlignLeft));
    }

    void clipboardCommands() {
        LoadSample();
        Click(m_toolBar->SelectAllAction());
        QCOMPARE(m_editor->SelLength(), 11);
        Click(m_toolBar->CopyAction());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("plain fancy"));
        m_editor->SetCaretPosition(0);
        m_editor->SetSelLength(6);
        Click(m_toolBar->CutAction());
        QCOMPARE(m_editor->RtfText()->toPlainText(), QStringLiteral("fancy"));
        m_editor->SetCaretPosition(5);
        Click(m_toolBar->PasteAction());
        QCOMPARE(m_editor->RtfText()->toPlainText(), QStringLiteral("fancyplain "));
    }

    // Without a data source, any name typed into "Insert Field" goes in at the caret in
    // the caret's formatting, and the keyboard is back in the editor.
    void insertFieldTyped() {
        LoadSample();
        m_editor->SetCaretPosition(6);
        QCOMPARE(m_toolBar->FieldNames(), QStringList());
        Enter(m_toolBar->FieldBox(), QStringLiteral("Client Name"));
        QTRY_VERIFY(m_editor->hasFocus());
        QCOMPARE(m_editor->RtfText()->toPlainText(), QStringLiteral("plain \uFFFCfancy"));
        QCOMPARE(LabelFields::At(FormatAt(m_editor->RtfText(), 6)),
                 TLabelField::Column(QStringLiteral("Client Name")));
        QCOMPARE(FamilyOf(FormatAt(m_editor->RtfText(), 6)), Sans);
        QCOMPARE(m_editor->GetCaretPosition(), 7);
        QCOMPARE(m_toolBar->FieldBox()->currentText(), QString());
        // Nothing typed inserts nothing.
        Enter(m_toolBar->FieldBox(), QStringLiteral("  "));
        QCOMPARE(LabelFields::In(m_editor->RtfText()).size(), 1);
    }

    // With a data source, its columns are the list: the arrow key opens it, and the
    // column chosen goes in.
    void insertFieldFromTheColumns() {
        LoadSample();
        m_toolBar->SetFieldNames(
            {QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Post Code")});
        QCOMPARE(m_toolBar->FieldNames().size(), 3);
        m_editor->SetCaretPosition(11);
        QComboBox* box = m_toolBar->FieldBox();
        Choose(box, QStringLiteral("Post Code"));
        QTRY_VERIFY(m_editor->hasFocus());
        QCOMPARE(LabelFields::In(m_editor->RtfText()),
                 QList<TLabelField>{TLabelField::Column(QStringLiteral("Post Code"))});
        QCOMPARE(FamilyOf(FormatAt(m_editor->RtfText(), 11)), Serif);
        // A name typed that is no column goes in as well.
        Enter(box, QStringLiteral("Country"));
        QTRY_VERIFY(m_editor->hasFocus());
        QCOMPARE(LabelFields::In(m_editor->RtfText()).size(), 2);
    }

    // "Number..." in the list asks for the numbering with a sample, as a user fills it in;
    // Enter on the number selected, or a double click on it, asks again.
    void numberThroughItsDialog() {
        LoadSample();
        m_editor->SetCaretPosition(0);
        QString sample;
        QStringList nameless;
        WhenShown<TNumberFieldDialog>([&sample, &nameless](TNumberFieldDialog* dialog) {
            nameless = NamelessControls(dialog);
            dialog->StartBox()->setFocus();
            dialog->StartBox()->selectAll();
            QTest::keyClicks(dialog->StartBox(), QStringLiteral("101"));
            QTest::keyClick(dialog, Qt::Key_Tab); // step
            QTest::keyClick(dialog, Qt::Key_Tab); // digits
            QTest::keyClick(dialog->DigitsBox(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog->DigitsBox(), QStringLiteral("4"));
            QTest::keyClick(dialog, Qt::Key_Tab); // before
            QTest::keyClicks(dialog->BeforeEdit(), QStringLiteral("2027-"));
            sample = dialog->Sample()->text();
            QTest::keyClick(dialog->BeforeEdit(), Qt::Key_Return);
        });
        Choose(m_toolBar->FieldBox(), TWPToolBar::NumberEntry());
        QCOMPARE(sample, QStringLiteral("2027-0101, 2027-0102, 2027-0103 ..."));
        QCOMPARE(nameless, QStringList());
        // The window comes back from the dialog with the keyboard in the editor.
        ReactivateWindow();
        QTRY_VERIFY(m_editor->hasFocus());
        TLabelField number;
        number.kind = TLabelField::Kind::Number;
        number.name = QStringLiteral("Number");
        number.start = 101;
        number.digits = 4;
        number.before = QStringLiteral("2027-");
        QCOMPARE(LabelFields::In(m_editor->RtfText()), QList<TLabelField>{number});
        QCOMPARE(m_editor->RtfText()->toPlainText(), QStringLiteral("\uFFFCplain fancy"));

        // Enter on the selected number: its step becomes 5.
        m_editor->SetCaretPosition(0);
        m_editor->SetSelLength(1);
        WhenShown<TNumberFieldDialog>([](TNumberFieldDialog* dialog) {
            QCOMPARE(dialog->StartBox()->value(), 101);
            dialog->StepBox()->setFocus();
            dialog->StepBox()->selectAll();
            QTest::keyClicks(dialog->StepBox(), QStringLiteral("5"));
            QTest::keyClick(dialog->StepBox(), Qt::Key_Return);
        });
        QTest::keyClick(m_editor, Qt::Key_Return);
        ReactivateWindow();
        number.step = 5;
        QTRY_COMPARE(LabelFields::In(m_editor->RtfText()), QList<TLabelField>{number});
        QCOMPARE(m_editor->RtfText()->blockCount(), 1);
        m_editor->Undo();
        number.step = 1;
        QCOMPARE(LabelFields::In(m_editor->RtfText()), QList<TLabelField>{number});

        // A double click on it asks too; cancelled, nothing changes.
        bool asked = false;
        WhenShown<TNumberFieldDialog>([&asked](TNumberFieldDialog* dialog) {
            asked = true;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        const QPoint on = m_editor->CharacterRect(0).center();
        QTest::mouseDClick(m_editor->viewport(), Qt::LeftButton, {}, on);
        QTRY_VERIFY(asked);
        QCOMPARE(LabelFields::In(m_editor->RtfText()), QList<TLabelField>{number});
        QCOMPARE(m_editor->RtfText()->toPlainText(), QStringLiteral("\uFFFCplain fancy"));
    }
};

QTEST_MAIN(TestToolBar)
#include "tst_toolbar.moc"
