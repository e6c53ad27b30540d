// Opens each RTF file in the editor's rich mode and saves it unchanged, as a person would with
// Open and Save: rich_resave IN OUT [IN OUT ...]. Exits non-zero when a file cannot be read or
// written.
#include "platform/editor/TRichEdit.h"

#include <QApplication>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: rich_resave IN OUT [IN OUT ...]\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        quillon::TRichEdit editor;
        editor.SetPlainText(false);
        try {
            if (!editor.Lines().LoadFromFile(QString::fromLocal8Bit(argv[i])) ||
                !editor.Lines().SaveToFile(QString::fromLocal8Bit(argv[i + 1]))) {
                status = 1;
            }
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s: %s\n", argv[i], failure.what());
            status = 1;
        }
    }
    return status;
}
