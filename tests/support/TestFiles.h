#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace quillon::test {

// A file's bytes, or "<missing>" when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes a file whole; false when it cannot.
bool writeBytes(const QString& path, const QByteArray& bytes);
// The folder of real RTF files the tests read: $QUILLON_RTF_CORPUS, else `configured` (the
// build's); empty when it names no folder.
QString rtfCorpusFolder(const QString& configured);
// The .rtf files of a folder, by name; none for an empty or missing folder.
QStringList rtfFilesIn(const QString& folder);
// The message of the Failure that `action` throws, or "<no failure>".
QString failureOf(const std::function<void()>& action);
// The text of a settings store holding `values` ("name"=… lines) under the program's key.
QByteArray storeWith(const QByteArray& values);
// The main window's compiler submenus that are enabled, by name.
QStringList enabledSubmenus();

} // namespace quillon::test
