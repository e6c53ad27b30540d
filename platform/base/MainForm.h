#pragma once

class QWidget;

namespace quillon {

// The program's main window: the first form created. Closing it ends the program, and keys that
// no other window claims go on to its menus.
QWidget* mainForm();
// Makes `form` the main window unless there is one already.
void offerMainForm(QWidget* form);
// Forgets the main window, when the application that had it ends.
void forgetMainForm();

} // namespace quillon
