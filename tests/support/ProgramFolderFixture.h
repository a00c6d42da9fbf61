#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A fresh program folder with the shipped layout library and help pages.
struct ProgramFolder {
    QTemporaryDir Dir;
    QString Path() const { return Dir.path() + QLatin1Char('/'); }
    ProgramFolder() {
        QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"), Path() + "TABWR.LLO");
        const QDir help(QStringLiteral(TABWRIGHT_BIN_DIR "/help"));
        QDir().mkpath(Path() + "help");
        for (const QString& name : help.entryList(QDir::Files))
            QFile::copy(help.filePath(name), Path() + "help/" + name);
    }
};
