#include "forms/Unit2.h"

#include "core/HelpText.h"
#include "platform/application/Application.h"
#include "platform/base/QtStrings.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/windows/WindowFrame.h"
#include "ui_Unit2.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// A Windows edit control's margins.
constexpr int memoMargin = 2;

// Every line of the help shows on one line. The stand-in face for "MS Sans Serif" -11 is a
// little wider than the face it stands for (the longest line is 403 pixels in Liberation Sans
// at 11 pixels, against the memo's 401): when a line would not fit, the memo's face is narrowed
// by the few percent that make every line fit.
void fitLinesToWidth(QPlainTextEdit& memo, const QStringList& lines) {
    memo.document()->setDocumentMargin(memoMargin);
    // The margins on both sides and the caret's pixel at the end of a line.
    const qreal room = memo.contentsRect().width() - 2 * memoMargin - 1;
    QFont font = memo.font();
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    if (widest <= room) {
        return;
    }
    font.setStretch(static_cast<int>(std::floor(100 * room / widest)));
    memo.setFont(font);
}

} // namespace

TForm2::TForm2(QWidget* parent) : TForm(parent), ui(std::make_unique<Ui::TForm2>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("Form2"));
    setFont(quillon::fontOf(QStringLiteral("MS Sans Serif"), -11));
    quillon::makeFixedWindow(this, QSize(401, 185));
    move(293, 173);
    Memo1 = ui->Memo1;
    BitBtn1 = ui->BitBtn1;

    QStringList lines;
    for (const std::string_view line : quillon::helpLines) {
        lines << quillon::toQString(line);
    }
    fitLinesToWidth(*Memo1, lines);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    Memo1->setPalette(palette);

    // Return presses OK, the default button; Escape closes the window as its close box does.
    SetClosedByEscape();
    quillon::onEvent(BitBtn1, &QPushButton::clicked, this,
                     [this] { closeModal(quillon::ModalResult::Ok); });
}

TForm2::~TForm2() = default;
