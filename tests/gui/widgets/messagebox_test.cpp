// The question box: its look, its geometry, and every way of answering it
// with real input.
#include "widgets/imagebutton.h"
#include "widgets/imageresources.h"
#include "widgets/messagebox.h"

#include "support/desktop/screen.h"
#include "support/desktop/xdotool.h"

#include "support/processrunner.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>

using namespace launcher;
using testsupport::waitFor;

namespace {

// Used as the box's title in runBox and as the exact name that the xdotool window search looks
// for, so both tests depend on this one string.
const QString kExitTitle = QStringLiteral(u"关闭提示");
// Short enough to stay uncut, so the layout test also uses it as a case with no ellipsis.
const QString kExitText = QStringLiteral(u"是否退出Quorvel登录器？");

// A box counts as ready only when it is shown, its native window is exposed and that window holds
// application focus. Keys or clicks sent through xdotool before all three hold could reach some
// other window.
bool isReady(const MessageBoxWindow& box)
{
    return box.isVisible() && box.windowHandle() && box.windowHandle()->isExposed() &&
           QGuiApplication::focusWindow() == box.windowHandle();
}

// Records what runBox saw, so each test checks readiness, the watchdog and the answer after exec
// has returned.
struct Outcome
{
    // Holds the value that box.exec() returns; the tests compare it with an Answer.
    std::optional<MessageBox::Answer> answer;
    // False means the 20 s wait ran out and act still ran, on a box that was not ready.
    bool actedOnReadyBox = false;
    // True means act gave no answer within 30 s and the watchdog rejected the box instead.
    bool timedOut = false;
};

// Runs the box modally and answers it with act once it is up and focused.
Outcome runBox(const std::function<void(MessageBoxWindow&)>& act)
{
    // Declared before the box and filled in by the lambdas through references, so it outlives the
    // box's modal loop.
    Outcome outcome;
    MessageBox box;
    box.setMessage(kExitTitle, kExitText);
    // The window is the context of both timers, so Qt drops a pending timer if the window is
    // destroyed first.
    MessageBoxWindow& window = *box.window();
    // A zero-delay timer fires only once exec is running its loop. Waiting and acting from here
    // lets the box show and take focus before any input arrives.
    QTimer::singleShot(0, &window, [&] {
        // The wait's result is recorded rather than asserted, so act still runs and the caller
        // reports a box that was not ready.
        outcome.actedOnReadyBox = waitFor([&] { return isReady(window); }, 20000);
        act(window);
    });
    // Watchdog: it rejects the box after 30 s so that a case whose input never arrives ends exec
    // instead of hanging the test run.
    QTimer::singleShot(30000, &window, [&] {
        outcome.timedOut = true;
        window.reject();
    });
    // Blocks until act, the watchdog or anything else answers the box.
    outcome.answer = box.exec();
    return outcome;
}

// Global screen coordinates, the form xdo::moveTo takes. For an 82 x 34 button, rect().center() is
// local (40, 16).
QPoint centreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

class MessageBoxTest : public ::testing::Test
{
protected:
    // Parks the pointer away from where any box shows, so no box starts out hovered. The assertion
    // stops the test early if xdotool cannot move the pointer.
    void SetUp() override { ASSERT_TRUE(xdo::moveTo(QPoint(5, 1000))); }
};

} // namespace

TEST_F(MessageBoxTest, EachWayOfAnsweringGivesItsResult)
{
    struct Case
    {
        const char* name;
        std::function<void(MessageBoxWindow&)> act;
        MessageBox::Answer expected;
    };
    // Takes a pointer to a const getter, so one helper serves the OK, Cancel and close buttons.
    auto clickOn = [](ImageButton* (MessageBoxWindow::*button)() const) {
        // The getter runs inside act, after the box is shown, so mapToGlobal gives its real place
        // on screen.
        return [button](MessageBoxWindow& box) {
            xdo::moveTo(centreOf((box.*button)()));
            xdo::click();
        };
    };
    // Only OK, Enter and keypad Enter give Ok; every other way gives Cancel. The key cases rely on
    // the focus that isReady checked.
    const Case cases[] = {
        {"OK button", clickOn(&MessageBoxWindow::okButton), MessageBox::Answer::Ok},
        {"Cancel button", clickOn(&MessageBoxWindow::cancelButton), MessageBox::Answer::Cancel},
        {"close button", clickOn(&MessageBoxWindow::closeButton), MessageBox::Answer::Cancel},
        {"Escape", [](MessageBoxWindow&) { xdo::key(QStringLiteral("Escape")); },
         MessageBox::Answer::Cancel},
        {"Enter", [](MessageBoxWindow&) { xdo::key(QStringLiteral("Return")); },
         MessageBox::Answer::Ok},
        {"keypad Enter", [](MessageBoxWindow&) { xdo::key(QStringLiteral("KP_Enter")); },
         MessageBox::Answer::Ok},
        {"window closed", [](MessageBoxWindow& box) { box.close(); }, MessageBox::Answer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh MessageBox inside runBox, so no state carries over between
        // cases.
        const Outcome outcome = runBox(c.act);
        EXPECT_TRUE(outcome.actedOnReadyBox);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.answer, c.expected);
        // Parks the pointer again, so it is not left over the button that the previous case
        // clicked.
        xdo::moveTo(QPoint(5, 1000));
    }
}

TEST_F(MessageBoxTest, TitleNamesTheWindowAndItHasTheFocus)
{
    QString found;
    bool focused = false;
    QString boxId;
    const Outcome outcome = runBox([&](MessageBoxWindow& box) {
        // Decimal window id, the form in which xdotool prints ids.
        boxId = QString::number(box.winId());
        // Prints one matching window id per line; the box's id must be among them.
        const testsupport::ProcessResult search = testsupport::runCommand(
            QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--name"), kExitTitle});
        found = search.output;
        const testsupport::ProcessResult focus =
            testsupport::runCommand(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        // trimmed drops the trailing newline before the id is compared.
        focused = focus.output.trimmed() == boxId;
        box.reject();
    });
    EXPECT_TRUE(outcome.actedOnReadyBox);
    EXPECT_TRUE(found.split(u'\n').contains(boxId)) << found.toStdString();
    EXPECT_TRUE(focused);
}

TEST_F(MessageBoxTest, DraggingTheBackgroundMovesItButPressingAButtonDoesNot)
{
    QPoint movedBy;
    QPoint movedWhilePressingButton;
    const Outcome outcome = runBox([&](MessageBoxWindow& box) {
        const QPoint start = box.pos();
        // (12, 95) in box coordinates lies left of the OK button, which starts at x 36, and well
        // below the close button. It is bare background, so pressing there drags the box.
        const QPoint grip = box.mapToGlobal(QPoint(12, 95));
        xdo::moveTo(grip);
        // Press, move in two steps, then release: the box should end up (60, 40) from where it
        // started.
        xdo::run({QStringLiteral("mousedown"), QStringLiteral("1")});
        xdo::moveTo(grip + QPoint(30, 20));
        xdo::moveTo(grip + QPoint(60, 40));
        xdo::run({QStringLiteral("mouseup"), QStringLiteral("1")});
        // A timeout is not asserted; it shows up below as a wrong offset.
        waitFor([&] { return box.pos() == start + QPoint(60, 40); }, 10000);
        movedBy = box.pos() - start;

        const QPoint before = box.pos();
        const QPoint onCancel = centreOf(box.cancelButton());
        xdo::moveTo(onCancel);
        xdo::run({QStringLiteral("mousedown"), QStringLiteral("1")});
        // Waits until the press has reached the button before the pointer moves, so the move
        // really happens with the button held down.
        waitFor([&] { return box.cancelButton()->isDown(); }, 10000);
        // The Cancel button's centre is at y 66 + 16 = 82 in the box; 80 px lower is y 162, which
        // is below the 110 px box.
        xdo::moveTo(onCancel + QPoint(0, 80)); // off the button: no click on release
        xdo::run({QStringLiteral("mouseup"), QStringLiteral("1")});
        waitFor([&] { return !box.cancelButton()->isDown(); }, 10000);
        // Had the press on the button started a drag, the box would have followed the 80 px
        // pointer move.
        movedWhilePressingButton = box.pos() - before;
        box.accept();
    });
    EXPECT_TRUE(outcome.actedOnReadyBox);
    EXPECT_EQ(movedBy, QPoint(60, 40));
    EXPECT_EQ(movedWhilePressingButton, QPoint(0, 0));
    EXPECT_EQ(outcome.answer, MessageBox::Answer::Ok); // the aborted Cancel press did not answer
}

TEST(MessageBoxLayout, SizeButtonsAndDefaultTitle)
{
    MessageBox question;
    // The title a MessageBox has when setMessage was never called.
    EXPECT_EQ(question.title(), QStringLiteral(u"温馨提示"));
    EXPECT_TRUE(question.text().isEmpty());
    MessageBoxWindow& box = *question.window();
    EXPECT_EQ(box.windowTitle(), QStringLiteral(u"温馨提示"));
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box.isModal());
    box.resize(600, 400); // whatever else asks
    box.show();
    ASSERT_TRUE(waitFor([&] { return box.windowHandle() && box.windowHandle()->isExposed(); }));
    // Equals the 256 x 110 size of background picture 304, even after the resize to 600 x 400.
    EXPECT_EQ(box.size(), QSize(256, 110));
    // The close button is 9 x 9, the size of picture 316.
    EXPECT_EQ(box.closeButton()->geometry(), QRect(237, 10, 9, 9));
    // The OK and Cancel buttons are 82 x 34, like pictures 311 to 314. They leave 36 px margins on
    // both sides (36 + 82 + 20 + 82 + 36 = 256).
    EXPECT_EQ(box.okButton()->geometry(), QRect(36, 66, 82, 34));
    EXPECT_EQ(box.cancelButton()->geometry(), QRect(138, 66, 82, 34));
    box.reject();
}

TEST(MessageBoxLayout, LongTextIsCutWithAnEllipsis)
{
    struct Case
    {
        QString text;
        bool cut;
    };
    const Case cases[] = {
        {kExitText, false},
        {QStringLiteral(u"您是否退出当前服务器，重新选择新服务器？"), false},
        {QString(QStringLiteral(u"清除缓存后需要重新登录游戏，")).repeated(6), true},
        {QStringLiteral("The quick brown fox jumps over the lazy dog ").repeated(5), true},
    };
    // Uses the same font helper, so the widths and heights below are measured in the face the box
    // draws with.
    const QFontMetrics metrics(makeArialFont(FontStyle::Regular, 11));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        MessageBox box;
        box.setMessage(QStringLiteral("T"), c.text);
        const QStringList lines = box.window()->drawnTextLines();
        ASSERT_FALSE(lines.isEmpty());
        // Together the lines must fit in a 30 px high area.
        EXPECT_LE(lines.size() * metrics.height(), 30);
        // Each line must fit in 200 px, the width of the text area.
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), 200) << line.toStdString();
        }
        // U+2026 is the horizontal ellipsis. Only the last line carries it, and only when the text
        // was cut.
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.cut);
        if (!c.cut) {
            // Spaces are removed before comparing because wrapping may drop them at line breaks.
            // Text that was not cut must come out whole.
            EXPECT_EQ(lines.join(QString()).remove(u' '), QString(c.text).remove(u' '));
        }
    }

    MessageBox box;
    box.setMessage(QStringLiteral(u"一个远远超过一百像素宽度的标题文字"), kExitText);
    // A title is never wrapped: it stays on one line and is cut with an ellipsis instead.
    const QStringList title = box.window()->drawnTitleLines();
    ASSERT_EQ(title.size(), 1);
    EXPECT_TRUE(title.first().endsWith(QChar(0x2026)));
}

// The box as a player sees it, saved for a reader; the title and the
// Chinese text must be drawn in their places.
namespace {

// Shows the box, grabs it from the screen and saves the grab (and a 200%
// copy) for a reader.
QImage showAndShoot(MessageBoxWindow& box, const QString& name)
{
    box.show();
    // Returns a null image if the box is not ready within 10 s, so the caller's size assertion
    // then fails.
    if (!waitFor([&] { return isReady(box); }, 10000)) {
        return {};
    }
    // grabWindow captures what the screen shows for the native window, not the widget's own
    // render.
    QImage shot = box.screen()->grabWindow(box.winId()).toImage();
    const QString path = screenshotPath(name + QStringLiteral(".png"));
    shot.save(path);
    // Also saves a copy scaled to twice the size for easier reading.
    shot.scaled(shot.size() * 2).save(screenshotPath(name + QStringLiteral("@2x.png")));
    std::cout << "message box: " << path.toStdString() << std::endl;
    return shot;
}

} // namespace

TEST(MessageBoxLook, ScreenshotShowsTitleAndChineseText)
{
    MessageBox question;
    question.setMessage(kExitTitle, kExitText);
    MessageBoxWindow& box = *question.window();
    const QImage shot = showAndShoot(box, QStringLiteral("message-box"));
    ASSERT_EQ(shot.size(), QSize(256, 110));

    // Text pixels differ from the bare background inside both text boxes.
    const QImage background = loadPngImage(304).convertToFormat(QImage::Format_RGB32);
    // Counts pixels whose RGB differs from background picture 304, ignoring alpha.
    auto changed = [&](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += (shot.pixel(x, y) & 0xFFFFFF) != (background.pixel(x, y) & 0xFFFFFF);
            }
        }
        return count;
    };
    // The title area: 100 x 25 px starting at (78, 8).
    EXPECT_GT(changed(QRect(78, 8, 100, 25)), 30);
    // The message area: the same 200 x 30 px region the layout test limits text to.
    EXPECT_GT(changed(QRect(28, 35, 200, 30)), 60);
    // A patch at the left edge holds no text. If it matched the background in no other way, the
    // grab would be offset from the background.
    EXPECT_EQ(changed(QRect(0, 40, 20, 20)), 0);

    // Chinese glyphs come out as glyphs, not as one repeated missing-glyph box.
    auto render = [](const QString& text) {
        QImage canvas(40, 16, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        painter.setFont(makeArialFont(FontStyle::Regular, 11));
        painter.setPen(Qt::white);
        painter.drawText(canvas.rect(), Qt::AlignCenter, text);
        return canvas;
    };
    // With no usable glyphs, both pairs would draw as the same missing-glyph boxes and the two
    // images would be equal.
    EXPECT_NE(render(QStringLiteral(u"温馨")), render(QStringLiteral(u"提示")));
    box.reject();
}

TEST(MessageBoxLook, ScreenshotOfACutText)
{
    MessageBox question;
    question.setMessage(QStringLiteral(u"清除缓存"),
                        QString(QStringLiteral(u"清除缓存后需要重新登录游戏，")).repeated(4));
    MessageBoxWindow& box = *question.window();
    const QImage shot = showAndShoot(box, QStringLiteral("message-box-cut"));
    ASSERT_EQ(shot.size(), QSize(256, 110));
    // Four repeats of the sentence take exactly the two lines the box shows.
    EXPECT_EQ(box.drawnTextLines().size(), 2);
    box.reject();
}

// A box that is the program's only window (the uninstall question) must not
// end the program's event loop when it is closed.
TEST_F(MessageBoxTest, ClosingTheOnlyWindowLeavesTheProgramRunning)
{
    // Lives outside every loop so the result can be read after QApplication::exec returns.
    Outcome outcome;
    // Opens the box from the application's own running loop, so the box's modal loop nests inside
    // QApplication::exec, as it does when the box is the only window.
    QTimer::singleShot(0, [&] {
        outcome = runBox([](MessageBoxWindow& box) { box.close(); });
        // Reached only while the loop still runs after the box has gone.
        QTimer::singleShot(300, [] { QCoreApplication::exit(7); });
    });
    // exec returns 7 only if the follow-up timer fired in a loop that was still running. If
    // closing the box had ended the outer loop, exec would have returned earlier with another
    // code.
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_EQ(outcome.answer, MessageBox::Answer::Cancel);
}
