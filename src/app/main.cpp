#include "base/Failure.h"
#include "base/Windows1252.h"
#include "layouts/LayoutLibrary.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWidget>

// For now the program shows the layouts of its library; the main window replaces this.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabwright"));

    const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    TLabelLayoutArray layouts;
    LoadLLOFile(programFolder, layouts, [](const QString& text) {
        QMessageBox::critical(nullptr, QStringLiteral("Tabwright"), text);
    });

    QWidget window;
    window.setWindowTitle(QStringLiteral("Tabwright - Available Layouts"));
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget(&window);
    QByteArrayList names;
    layouts.ListLayoutNames(names);
    for (const QByteArray& name : names)
        list->addItem(Windows1252::Decode(name));
    layout->addWidget(list);
    window.resize(520, 420);
    window.show();
    return QApplication::exec();
}
