#pragma once

#include <QList>
#include <QPointer>
#include <QToolBar>

class QAction;
class QActionGroup;
class QComboBox;
class TWPRichText;

// The formatting toolbar of one editor: font name, size and colour lists; bold,
// italic, underline; left, centre, right; copy, cut, paste, select all; the merge
// fields and the numbering field to insert. It shows the attributes at the editor's
// caret and is enabled and disabled as a whole.
class TWPToolBar : public QToolBar {
    Q_OBJECT

public:
    explicit TWPToolBar(QWidget* parent = nullptr);
    explicit TWPToolBar(TWPRichText* editor, QWidget* parent = nullptr);

    void SetEditor(TWPRichText* editor);
    TWPRichText* Editor() const { return m_editor; }

    // Sizes offered in the list; others from SmallestSize up can be typed.
    static const QList<int>& StandardSizes();
    static constexpr int SmallestSize = 8;
    static constexpr int LargestSize = 1638;

    // Shows the attributes at the caret.
    void UpdateFromEditor();

    // The columns of the data source chosen, offered by "Insert Field" below its
    // first entry, "Number...", which inserts a numbering field; any name typed there
    // is inserted as a field too.
    void SetFieldNames(const QStringList& names);
    QStringList FieldNames() const;
    static QString NumberEntry();

    QComboBox* FontNameBox() const { return m_fontName; }
    QComboBox* FontSizeBox() const { return m_fontSize; }
    QComboBox* ColorBox() const { return m_color; }
    QAction* BoldAction() const { return m_bold; }
    QAction* ItalicAction() const { return m_italic; }
    QAction* UnderlineAction() const { return m_underline; }
    QAction* AlignLeftAction() const { return m_alignLeft; }
    QAction* AlignCenterAction() const { return m_alignCenter; }
    QAction* AlignRightAction() const { return m_alignRight; }
    QAction* CopyAction() const { return m_copy; }
    QAction* CutAction() const { return m_cut; }
    QAction* PasteAction() const { return m_paste; }
    QAction* SelectAllAction() const { return m_selectAll; }
    QComboBox* FieldBox() const { return m_field; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The theme's icon where it has one, the drawn picture otherwise.
    QAction* AddAction(const char* themeIcon, const QIcon& drawn, const QString& text,
                       const QString& iconText, const QString& toolTip);
    void ApplyFontName(const QString& name);
    void ApplyFontSize(const QString& text);
    void ApplyColor(int index);
    void InsertField(const QString& name);
    void BackToEditor();

    QPointer<TWPRichText> m_editor;
    QList<QMetaObject::Connection> m_editorConnections;
    QComboBox* m_fontName;
    QComboBox* m_fontSize;
    QComboBox* m_color;
    QAction* m_bold;
    QAction* m_italic;
    QAction* m_underline;
    QActionGroup* m_alignment;
    QAction* m_alignLeft;
    QAction* m_alignCenter;
    QAction* m_alignRight;
    QAction* m_copy;
    QAction* m_cut;
    QAction* m_paste;
    QAction* m_selectAll;
    QComboBox* m_field;
};
