#include "QtUserInterface.h"

#include "AboutBox.h"
#include "AppGlobals.h"
#include "DefaultFontDialog.h"
#include "layouts/SelectLayout.h"
#include "page/FDXPagePanel.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

QString MessageLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

TQtUserInterface::TQtUserInterface(std::function<void(QWidget*)> centre)
    : Centre(std::move(centre)) {}

void TQtUserInterface::Inform(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), MessageLines(text),
                    QMessageBox::Ok, parent);
    box.exec();
}

bool TQtUserInterface::Confirm(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, MessageLines(text),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void TQtUserInterface::ShowError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, App::GlobalApplicationName, MessageLines(text),
                    QMessageBox::Ok, parent);
    box.exec();
}

// "Label Page File (*.[Ff][Dd][Xx])": the file names match in any letter case.
QString FileDialogFilter(const TFileDialogRequest& request) {
    QString pattern;
    for (QChar ch : request.FilterExtension)
        pattern +=
            ch.isLetter() ? QStringLiteral("[%1%2]").arg(ch.toUpper(), ch.toLower()) : QString(ch);
    return QStringLiteral("%1 (*.%2)").arg(request.FilterName, pattern);
}

namespace {

QFileDialog* MakeDialog(QWidget* parent, const TFileDialogRequest& request) {
    auto* dialog =
        new QFileDialog(parent, request.Title, request.Folder, FileDialogFilter(request));
    dialog->setWindowTitle(request.Title);
    dialog->setDefaultSuffix(request.DefaultExtension);
    dialog->setOption(QFileDialog::DontUseNativeDialog, false);
    dialog->setOption(QFileDialog::ReadOnly, false);
    return dialog;
}

} // namespace

std::optional<QString> TQtUserInterface::GetOpenFileName(QWidget* parent,
                                                         const TFileDialogRequest& request) {
    std::unique_ptr<QFileDialog> dialog(MakeDialog(parent, request));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first();
}

std::optional<QString> TQtUserInterface::GetSaveFileName(QWidget* parent,
                                                         const TFileDialogRequest& request) {
    std::unique_ptr<QFileDialog> dialog(MakeDialog(parent, request));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!request.ProposedName.isEmpty())
        dialog->selectFile(request.ProposedName);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first();
}

std::optional<QByteArray> TQtUserInterface::ChooseLayout(QWidget* parent, TFDXPagePanel& source) {
    return ::ChooseLayout(parent, source.Layouts, Centre, Help);
}

bool TQtUserInterface::ChooseDefaultFont(QWidget* parent, TDefaultFont& font) {
    TDefaultFontDialog dialog(font, parent);
    if (Centre)
        Centre(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.Font();
    return true;
}

void TQtUserInterface::ShowAbout(QWidget* parent) {
    TAboutBox box(parent);
    box.adjustSize();
    if (Centre)
        Centre(&box);
    box.exec();
}

void TQtUserInterface::Beep() {
    QApplication::beep();
}
