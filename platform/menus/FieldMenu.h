#pragma once

class QLineEdit;

namespace quillon {

// Gives a one-line field a right-click menu of its own (Undo, Redo, Cut, Copy, Paste, Delete,
// Select All) whose items take their keys while the field has the focus: the shortcut dispatcher
// looks in a control's own menu before the main window's, where Ctrl+C, Ctrl+V and the others
// would act on the main editor.
void giveFieldItsOwnKeys(QLineEdit& field);

} // namespace quillon
