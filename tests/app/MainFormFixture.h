#pragma once

#include "ScriptedUserInterface.h"
#include "app/MainForm.h"
#include "page/FDXPagePanel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A main window running in a temporary program folder that holds a copy of the
// shipped layout library, on a 1280 x 1024 screen at 96 pixels per inch unless
// told otherwise.
struct MainFormFixture {
    QTemporaryDir Dir;
    TScriptedUserInterface UI;
    std::unique_ptr<TMainForm> Form;
    QString StartFile; // the page named on the command line

    QString Folder() const { return Dir.path() + QLatin1Char('/'); }
    QString IniPath() const { return Folder() + QStringLiteral("TABWR.ini"); }

    MainFormFixture() {
        QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"), Folder() + "TABWR.LLO");
    }

    void WriteIni(const QByteArray& bytes) const {
        QFile file(IniPath());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QByteArray Ini() const {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TMainForm& Create(int ppi = 96, QRect screen = QRect(0, 0, 1280, 1024)) {
        TProgramContext context;
        context.ProgramFolder = Folder();
        context.ScreenPixelsPerInch = ppi;
        context.Screen = screen;
        context.UI = &UI;
        context.StartFile = StartFile;
        Form = std::make_unique<TMainForm>(context);
        return *Form;
    }

    // Created and through its first activation.
    TMainForm& Start(int ppi = 96, QRect screen = QRect(0, 0, 1280, 1024)) {
        Create(ppi, screen);
        Form->FormActivate();
        return *Form;
    }
};
