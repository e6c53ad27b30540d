#pragma once

#include <QStringList>

// What became of the text that nothing else held when the program ended.
struct UnsavedTextKept {
    QStringList copies; // the copies written
    int lost = 0;       // texts that no folder would take
};

// Writes the text of the main editor and of the composer to copies under the unsaved-text
// folder when it changed since it was last loaded, saved or kept. Called as the program ends,
// however it ends.
UnsavedTextKept KeepUnsavedText();

// Makes the program keep its unsaved text when it ends in a way that never returns to main():
// the X server going away, which Qt answers by ending the process at once.
void KeepUnsavedTextAtAnyEnd();
