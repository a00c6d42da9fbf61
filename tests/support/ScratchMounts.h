#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

// Folders that refuse writes, for tests of failed saves. Root ignores permission
// bits, so as root these are small tmpfs mounts (read-only, or nearly full);
// otherwise a read-only folder is made with chmod and a full disk is unavailable.
class ScratchMount {
public:
    enum Kind { ReadOnly, Tiny };

    // files: name -> contents written before the folder is made read-only or small.
    ScratchMount(Kind kind, const QList<QPair<QString, QByteArray>>& files = {},
                 int tinyKilobytes = 64)
        : Kind_(kind) {
        Folder = Temp.path() + QStringLiteral("/mnt");
        QDir().mkpath(Folder);
        if (::geteuid() == 0) {
            const QString size = QStringLiteral("size=%1k").arg(tinyKilobytes);
            if (!Run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), size,
                      QStringLiteral("tmpfs"), Folder}))
                return;
            Mounted = true;
        }
        for (const auto& [name, bytes] : files) {
            QFile file(Folder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return;
        }
        if (kind == ReadOnly) {
            if (Mounted)
                Usable = Run({QStringLiteral("-o"), QStringLiteral("remount,ro"), Folder});
            else
                Usable = ::chmod(QFile::encodeName(Folder).constData(), 0555) == 0;
        } else {
            Usable = Mounted; // only a real small file system runs out of space
        }
    }

    ~ScratchMount() {
        if (Mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), Folder});
        else
            ::chmod(QFile::encodeName(Folder).constData(), 0755);
    }

    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool usable() const { return Usable; }
    QString path() const { return Folder; }
    QString file(const QString& name) const { return Folder + QLatin1Char('/') + name; }
    QStringList entries() const {
        return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Fills the small file system so that nothing more fits.
    void fill() const {
        QFile filler(file(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
    }

private:
    static bool Run(const QStringList& args) {
        return QProcess::execute(QStringLiteral("mount"), args) == 0;
    }

    Kind Kind_;
    QTemporaryDir Temp;
    QString Folder;
    bool Mounted = false;
    bool Usable = false;
};
