#pragma once

#include <QStringList>

// Writes the text of the main editor and of the composer to copies under the unsaved-text
// folder when it changed since it was last loaded or saved, and returns the copies' paths.
// Called once as the program ends, however it ends.
QStringList KeepUnsavedText();
