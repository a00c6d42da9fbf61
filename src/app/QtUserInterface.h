#pragma once

#include "UserInterface.h"

#include <functional>

// The seam implemented with the program's real dialogs.
class TQtUserInterface : public TUserInterface {
public:
    // centre places a dialog before it is shown (the main window's CentreDialog).
    explicit TQtUserInterface(std::function<void(QWidget*)> centre = {});

    void Inform(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text, const QString& caption) override;
    void ShowError(QWidget* parent, const QString& text) override;
    std::optional<QString> GetOpenFileName(QWidget* parent,
                                           const TFileDialogRequest& request) override;
    std::optional<QString> GetSaveFileName(QWidget* parent,
                                           const TFileDialogRequest& request) override;
    std::optional<QByteArray> ChooseLayout(QWidget* parent, TFDXPagePanel& source) override;
    bool ChooseDefaultFont(QWidget* parent, TDefaultFont& font) override;
    void ShowAbout(QWidget* parent) override;
    void Beep() override;

    void SetCentre(std::function<void(QWidget*)> centre) { Centre = std::move(centre); }
    // Opens a help topic by context number (the dialogs' Help buttons).
    void SetHelp(std::function<void(int)> help) { Help = std::move(help); }

private:
    std::function<void(QWidget*)> Centre;
    std::function<void(int)> Help;
};

// A carriage return in a message starts a new line.
QString MessageLines(const QString& text);

// The file dialog's filter: the description and a pattern matching the extension in
// any letter case.
QString FileDialogFilter(const TFileDialogRequest& request);
