// Outer sizes include the frame the window system draws (the test platform draws one of 2 pixels
// each side); the fixed windows keep their own area and refuse to be minimised or maximised.
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "forms/glavniop3.h"
#include "forms/htmedit1.h"
#include "forms/htmop3.h"
#include "forms/nov1.h"
#include "support/ProgramUnderTest.h"

#include <QTest>
#include <QWindow>

using quillon::test::ProgramUnderTest;

class WindowFramesTest : public QObject {
    Q_OBJECT

private slots:
    void theOuterSizesIncludeTheFrame() {
        ProgramUnderTest program;
        // A native window handle must exist before its frame margins can be read; non-null margins
        // show the platform draws a frame.
        QVERIFY(Form1->windowHandle() != nullptr);
        QVERIFY(!Form1->windowHandle()->frameMargins().isNull());
        // QTRY_COMPARE polls until the window system has applied the frame; with 2 pixels on each
        // side, 546 by 377 leaves a client area of 542 by 373.
        QTRY_COMPARE(Form1->frameGeometry().size(), QSize(546, 377));
        Form1->item("Tagloom1")->trigger();
        QTRY_VERIFY(htm1->isVisible());
        // With the same frame the composer's client area is 542 by 388.
        QTRY_COMPARE(htm1->frameGeometry().size(), QSize(546, 392));
        // The composer's N10 item opens Form3, whose client area is 354 by 105 inside its frame.
        htm1->item("N10")->trigger();
        QTRY_VERIFY(Form3->isVisible());
        QTRY_COMPARE(Form3->frameGeometry().size(), QSize(358, 109));
    }

    // A size the person gives the window is kept when the frame is seen again.
    void aResizedWindowKeepsItsSize() {
        ProgramUnderTest program;
        QTRY_COMPARE(Form1->frameGeometry().size(), QSize(546, 377));
        // resize() sets the client area, so size() rather than frameGeometry() is compared after
        // the window is hidden and shown again.
        Form1->resize(600, 400);
        Form1->hide();
        Form1->show();
        // The short wait lets any resize the window system sends on showing arrive before the
        // check.
        QTest::qWait(50);
        QCOMPARE(Form1->size(), QSize(600, 400));
    }

    // Each row gives the objectName of a top-level window and the client size it must hold.
    void theFixedWindowsKeepTheirAreaAndOnlyTheSystemMenu_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("client");
        QTest::newRow("help") << "Form2" << QSize(401, 185);
        QTest::newRow("chooser") << "new" << QSize(180, 218);
        QTest::newRow("general options") << "genop" << QSize(384, 115);
        QTest::newRow("compiler options") << "Form4" << QSize(454, 332);
    }
    void theFixedWindowsKeepTheirAreaAndOnlyTheSystemMenu() {
        QFETCH(QString, name);
        QFETCH(QSize, client);
        ProgramUnderTest program;
        QWidget* window = nullptr;
        // Every top-level widget is scanned; if two shared a name, the last one found would be
        // tested.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == name) {
                window = top;
            }
        }
        QVERIFY(window != nullptr);
        window->show();
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->size(), client);
        // Equal minimum and maximum sizes stop the person from resizing the window.
        QCOMPARE(window->minimumSize(), client);
        QCOMPARE(window->maximumSize(), client);
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Each requested state is refused: the window returns to no state and its client area is
        // unchanged.
        for (const Qt::WindowState state :
             {Qt::WindowMinimized, Qt::WindowMaximized, Qt::WindowFullScreen}) {
            window->setWindowState(state);
            QTRY_COMPARE(window->windowState(), Qt::WindowNoState);
            QCOMPARE(window->size(), client);
        }
        // The window is hidden before the program is torn down at the end of the slot.
        window->hide();
    }
};

QTEST_MAIN(WindowFramesTest)
#include "window_frames_test.moc"
