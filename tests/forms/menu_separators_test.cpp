// A separator of a menu or popup menu is a plain line. A style draws the
// text a separator action carries, so none may carry any.
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "support/ProgramUnderTest.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using quillon::test::ProgramUnderTest;

namespace {

// Every menu of a window: the menus of its bar with their submenus, and its popup menus.
QList<QMenu*> menusOf(QWidget* window) {
    return window->findChildren<QMenu*>();
}

struct Count {
    int separators = 0;
    QStringList withText;
};

Count separatorsOf(QWidget* window) {
    Count count;
    for (QMenu* menu : menusOf(window)) {
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator()) {
                if (item->text() == QLatin1String("-")) {
                    count.withText << menu->objectName() + u'/' + item->objectName();
                }
                continue;
            }
            ++count.separators;
            if (!item->text().isEmpty() || !item->iconText().isEmpty()) {
                count.withText << menu->objectName() + u'/' + item->objectName() + u'=' +
                                      item->text();
            }
        }
    }
    return count;
}

} // namespace

class MenuSeparatorsTest : public QObject {
    Q_OBJECT

private slots:
    void theMainWindowsSeparatorsAreBare() {
        ProgramUnderTest program;
        const Count count = separatorsOf(Form1);
        // File (two), Edit (two), Compiler (one).
        QCOMPARE(count.separators, 5);
        QCOMPARE(count.withText, QStringList());
    }

    void theComposersSeparatorsAreBare() {
        ProgramUnderTest program;
        const Count count = separatorsOf(htm1);
        // File (one), Edit (three) and two in the popup menus.
        QCOMPARE(count.separators, 6);
        QCOMPARE(count.withText, QStringList());
    }
};

QTEST_MAIN(MenuSeparatorsTest)
#include "menu_separators_test.moc"
