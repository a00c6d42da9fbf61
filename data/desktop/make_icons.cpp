// Writes the program's icon for the desktop from its own picture: an SVG and PNGs
// at the sizes icon themes use, in the icon theme's folder layout.
//
//   make_icons FOLDER NAME

#include "app/ProgramPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: make_icons FOLDER NAME\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    const QString scalable = folder + QStringLiteral("/scalable/apps");
    QDir().mkpath(scalable);
    QSvgGenerator svg;
    svg.setFileName(scalable + u'/' + name + QStringLiteral(".svg"));
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle(QStringLiteral("Tabwright"));
    {
        QPainter painter(&svg);
        DrawProgramPicture(painter, 256);
    }

    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString sized = folder + QStringLiteral("/%1x%1/apps").arg(size);
        QDir().mkpath(sized);
        if (!ProgramPicture(size).save(sized + u'/' + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(sized));
            return 1;
        }
    }
    return 0;
}
