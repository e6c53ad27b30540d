/*
 * Small helpers the tests share for files, settings stores, failures and menu state. Files are
 * read and written whole with QFile. The RTF corpus folder comes from the environment or the
 * build. enabledSubmenus reads the live main form, so it needs forms created, as ProgramUnderTest
 * does.
 */
#include "support/TestFiles.h"

#include "core/Failure.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"

#include <QDir>
#include <QFile>

namespace quillon::test {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // "<missing>" keeps an unreadable file distinct from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure, not only a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString rtfCorpusFolder(const QString& configured) {
    // The environment variable wins over `configured`. Either way the folder must exist, or the
    // result is empty.
    const QString folder = qEnvironmentVariable("QUILLON_RTF_CORPUS", configured);
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
}

QStringList rtfFilesIn(const QString& folder) {
    QStringList files;
    if (folder.isEmpty()) {
        return files;
    }
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        files << dir.filePath(name);
    }
    return files;
}

QString failureOf(const std::function<void()>& action) {
    // Only Failure is caught; any other exception passes on to the caller.
    try {
        action();
    } catch (const Failure& failure) {
        return QString::fromUtf8(failure.what());
    }
    return QStringLiteral("<no failure>");
}

QByteArray storeWith(const QByteArray& values) {
    // Registry-export text: a header, a blank line, the key line, and then `values` as given.
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\Software\\marrowkit\\quillon\\Settings]\n" +
           values;
}

QStringList enabledSubmenus() {
    QStringList enabled;
    for (const char* name : {"Asembler1", "C1", "Pascal1", "BASIC1"}) {
        // Each name must be an item of Form1; the result keeps the list's order.
        if (Form1->item(name)->isEnabled()) {
            enabled << QString::fromLatin1(name);
        }
    }
    return enabled;
}

} // namespace quillon::test
