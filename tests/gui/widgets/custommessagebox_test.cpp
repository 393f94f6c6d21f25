// The question box: its look, its geometry, and every way of answering it
// with real input.
#include "widgets/custommessagebox.h"
#include "widgets/imageresources.h"
#include "widgets/touchbutton.h"

#include "screenshot.h"
#include "xdotool.h"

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

using namespace launcher;
using testsupport::WaitFor;

namespace {

// The title is also what the xdotool name search looks for in TitleNamesTheWindowAndItHasTheFocus.
const QString ExitTitle = QStringLiteral(u"关闭提示");
const QString ExitText = QStringLiteral(u"是否退出Quorvel登录器？");

// Ready means shown, backed by a native window, exposed and holding the focus. Keyboard answers
// such as Escape or Enter need the focus to land on the box.
bool IsReady(const CCustomMessageBox& box)
{
    return box.isVisible() && box.windowHandle() && box.windowHandle()->isExposed() &&
           QGuiApplication::focusWindow() == box.windowHandle();
}

// answer stays -1 until DoModal returns. actedOnReadyBox is false when the box never got ready
// within 20 s. timedOut is set only by the 30 s guard.
struct Outcome
{
    int answer = -1;
    bool actedOnReadyBox = false;
    bool timedOut = false;
};

// Runs the box modally and answers it with act once it is up and focused.
Outcome RunBox(const std::function<void(CCustomMessageBox&)>& act)
{
    // outcome and box live on this frame and the timers capture them by reference. Both timers use
    // box as their context, so they are dropped if box is destroyed first.
    Outcome outcome;
    CCustomMessageBox box;
    box.SetMessage(ExitTitle, ExitText);
    // A zero timer fires only once DoModal's event loop is running, so act runs inside the modal
    // loop. act runs even when the wait fails.
    QTimer::singleShot(0, &box, [&] {
        outcome.actedOnReadyBox = WaitFor([&] { return IsReady(box); }, 20000);
        act(box);
    });
    // The 30 s guard cancels a box that nobody answered, so a broken case ends with IDCANCEL and
    // timedOut set instead of hanging.
    QTimer::singleShot(30000, &box, [&] {
        outcome.timedOut = true;
        box.done(IDCANCEL);
    });
    // Blocks in the modal loop until done() or a close gives the answer.
    outcome.answer = box.DoModal();
    return outcome;
}

QPoint CentreOf(const QWidget* widget)
{
    // Global coordinates are used because the pointer moves issued through xdo take positions on
    // the screen.
    return widget->mapToGlobal(widget->rect().center());
}

class MessageBoxTest : public ::testing::Test
{
protected:
    // The pointer is parked far from the box so that it does not hover a button when the box
    // appears.
    void SetUp() override { ASSERT_TRUE(xdo::MoveTo(QPoint(5, 1000))); }
};

} // namespace

TEST_F(MessageBoxTest, EachWayOfAnsweringGivesItsResult)
{
    struct Case
    {
        const char* name;
        std::function<void(CCustomMessageBox&)> act;
        int expected;
    };
    // Takes a pointer to one of the box's const button accessors and builds an act that moves the
    // real pointer onto that button's centre and clicks.
    auto clickOn = [](CTouchButton* (CCustomMessageBox::*button)() const) {
        return [button](CCustomMessageBox& box) {
            xdo::MoveTo(CentreOf((box.*button)()));
            xdo::Click();
        };
    };
    // Three answers give IDOK (the OK button, Enter and keypad Enter) and four give IDCANCEL (the
    // Cancel button, the close button, Escape and closing the window).
    const Case cases[] = {
        {"OK button", clickOn(&CCustomMessageBox::OkButton), IDOK},
        {"Cancel button", clickOn(&CCustomMessageBox::CancelButton), IDCANCEL},
        {"close button", clickOn(&CCustomMessageBox::CloseButton), IDCANCEL},
        {"Escape", [](CCustomMessageBox&) { xdo::Key(QStringLiteral("Escape")); }, IDCANCEL},
        {"Enter", [](CCustomMessageBox&) { xdo::Key(QStringLiteral("Return")); }, IDOK},
        {"keypad Enter", [](CCustomMessageBox&) { xdo::Key(QStringLiteral("KP_Enter")); }, IDOK},
        {"window closed", [](CCustomMessageBox& box) { box.close(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's name.
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunBox(c.act);
        EXPECT_TRUE(outcome.actedOnReadyBox);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.answer, c.expected);
        // The pointer is parked again so that the next case's box starts without hover.
        xdo::MoveTo(QPoint(5, 1000));
    }
}

TEST_F(MessageBoxTest, TitleNamesTheWindowAndItHasTheFocus)
{
    QString found;
    bool focused = false;
    QString boxId;
    const Outcome outcome = RunBox([&](CCustomMessageBox& box) {
        // A decimal id, matching how xdotool prints window ids.
        boxId = QString::number(box.winId());
        // Prints one id per line for every window whose name matches, so the check later looks for
        // boxId among the lines rather than comparing the whole output.
        const testsupport::ProcessResult search = testsupport::RunCommand(
            QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--name"), ExitTitle});
        found = search.output;
        const testsupport::ProcessResult focus =
            testsupport::RunCommand(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        // Trimmed because the command output ends with a newline.
        focused = focus.output.trimmed() == boxId;
        // act answers the box itself; otherwise the 30 s guard would end the run.
        box.done(IDCANCEL);
    });
    EXPECT_TRUE(outcome.actedOnReadyBox);
    EXPECT_TRUE(found.split(u'\n').contains(boxId)) << found.toStdString();
    EXPECT_TRUE(focused);
}

TEST_F(MessageBoxTest, DraggingTheBackgroundMovesItButPressingAButtonDoesNot)
{
    QPoint movedBy;
    QPoint movedWhilePressingButton;
    const Outcome outcome = RunBox([&](CCustomMessageBox& box) {
        const QPoint start = box.pos();
        // (12, 95) is background: it lies left of the OK button, which starts at x 36 (QRect(36,
        // 66, 82, 34)).
        const QPoint grip = box.mapToGlobal(QPoint(12, 95));
        xdo::MoveTo(grip);
        xdo::Run({QStringLiteral("mousedown"), QStringLiteral("1")});
        // Two moves while the button is held, adding up to (60, 40). The box should follow the
        // pointer by exactly that much.
        xdo::MoveTo(grip + QPoint(30, 20));
        xdo::MoveTo(grip + QPoint(60, 40));
        xdo::Run({QStringLiteral("mouseup"), QStringLiteral("1")});
        // The wait's result is ignored; movedBy is measured either way and checked against (60,
        // 40) after the box is closed.
        WaitFor([&] { return box.pos() == start + QPoint(60, 40); }, 10000);
        movedBy = box.pos() - start;

        const QPoint before = box.pos();
        const QPoint onCancel = CentreOf(box.CancelButton());
        xdo::MoveTo(onCancel);
        xdo::Run({QStringLiteral("mousedown"), QStringLiteral("1")});
        WaitFor([&] { return box.CancelButton()->isDown(); }, 10000);
        // Releasing off the button is not a click, so the box must stay open and unanswered.
        xdo::MoveTo(onCancel + QPoint(0, 80)); // off the button: no click on release
        xdo::Run({QStringLiteral("mouseup"), QStringLiteral("1")});
        WaitFor([&] { return !box.CancelButton()->isDown(); }, 10000);
        // A press that starts on a button must not drag the box, so this difference must be (0,
        // 0).
        movedWhilePressingButton = box.pos() - before;
        box.done(IDOK);
    });
    EXPECT_TRUE(outcome.actedOnReadyBox);
    EXPECT_EQ(movedBy, QPoint(60, 40));
    EXPECT_EQ(movedWhilePressingButton, QPoint(0, 0));
    EXPECT_EQ(outcome.answer, IDOK); // the aborted Cancel press did not answer
}

TEST(MessageBoxLayout, SizeButtonsAndDefaultTitle)
{
    CCustomMessageBox box;
    // Without SetMessage, the box has a default title and the same text as its window title, and
    // no message text.
    EXPECT_EQ(box.Title(), QStringLiteral(u"温馨提示"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral(u"温馨提示"));
    EXPECT_TRUE(box.Text().isEmpty());
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box.isModal());
    // The box is asked for 600 x 400, but the size check below expects 256 x 110.
    box.resize(600, 400); // whatever else asks
    box.show();
    ASSERT_TRUE(WaitFor([&] { return box.windowHandle() && box.windowHandle()->isExposed(); }));
    EXPECT_EQ(box.size(), QSize(256, 110));
    EXPECT_EQ(box.CloseButton()->geometry(), QRect(237, 10, 9, 9));
    // OK ends at 36 + 82 = 118, and Cancel starts 20 px later at 138. The 9 px close button ends
    // at 246, 10 px from the right edge of the 256 px box.
    EXPECT_EQ(box.OkButton()->geometry(), QRect(36, 66, 82, 34));
    EXPECT_EQ(box.CancelButton()->geometry(), QRect(138, 66, 82, 34));
    box.done(IDCANCEL);
}

TEST(MessageBoxLayout, LongTextIsCutWithAnEllipsis)
{
    struct Case
    {
        QString text;
        bool cut;
    };
    const Case cases[] = {
        {ExitText, false},
        {QStringLiteral(u"您是否退出当前服务器，重新选择新服务器？"), false},
        {QString(QStringLiteral(u"清除缓存后需要重新登录游戏，")).repeated(6), true},
        {QStringLiteral("The quick brown fox jumps over the lazy dog ").repeated(5), true},
    };
    // Measures with the same font family, style and size that the test expects the box to draw its
    // text in.
    const QFontMetrics metrics(MakeArialFont(FontStyleRegular, 11));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CCustomMessageBox box;
        box.SetMessage(QStringLiteral("T"), c.text);
        const QStringList lines = box.DrawnTextLines();
        ASSERT_FALSE(lines.isEmpty());
        // All drawn lines together must fit within 30 px of height, and each line within 200 px of
        // width.
        EXPECT_LE(lines.size() * metrics.height(), 30);
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), 200) << line.toStdString();
        }
        // U+2026, the ellipsis, ends the last line exactly when the text had to be cut.
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.cut);
        if (!c.cut) {
            // An uncut text must keep every character. Spaces are removed on both sides because
            // wrapping may drop them at line breaks.
            EXPECT_EQ(lines.join(QString()).remove(u' '), QString(c.text).remove(u' '));
        }
    }

    CCustomMessageBox box;
    // A title wider than its room is kept to one line that ends in the ellipsis.
    box.SetMessage(QStringLiteral(u"一个远远超过一百像素宽度的标题文字"), ExitText);
    const QStringList title = box.DrawnTitleLines();
    ASSERT_EQ(title.size(), 1);
    EXPECT_TRUE(title.first().endsWith(QChar(0x2026)));
}

// The box as a player sees it, saved for a reader; the title and the
// Chinese text must be drawn in their places.
namespace {

// Shows the box, grabs it from the screen and saves the grab (and a 200%
// copy) for a reader.
QImage ShowAndShoot(CCustomMessageBox& box, const QString& name)
{
    box.show();
    // A null image is returned when the box never got ready. The caller's size assertion then
    // fails.
    if (!WaitFor([&] { return IsReady(box); }, 10000)) {
        return {};
    }
    // Grabs the window's pixels from the screen, so the result is what was actually drawn.
    const QImage shot = box.screen()->grabWindow(box.winId()).toImage();
    const QString path = ScreenshotPath(name + QStringLiteral(".png"));
    shot.save(path);
    // scaled with its default transformation doubles each pixel without smoothing, which makes the
    // copy easier to inspect.
    shot.scaled(shot.size() * 2).save(ScreenshotPath(name + QStringLiteral("@2x.png")));
    std::cout << "message box: " << path.toStdString() << std::endl;
    return shot;
}

} // namespace

TEST(MessageBoxLook, ScreenshotShowsTitleAndChineseText)
{
    CCustomMessageBox box;
    box.SetMessage(ExitTitle, ExitText);
    const QImage shot = ShowAndShoot(box, QStringLiteral("message-box"));
    ASSERT_EQ(shot.size(), QSize(256, 110));

    // Text pixels differ from the bare background inside both text boxes.
    const QImage background = LoadPngImage(304).convertToFormat(QImage::Format_RGB32);
    // Counts pixels whose RGB differs from the background; masking with 0xFFFFFF ignores alpha.
    // Both images must share the box's origin and its 256 x 110 size.
    auto changed = [&](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += (shot.pixel(x, y) & 0xFFFFFF) != (background.pixel(x, y) & 0xFFFFFF);
            }
        }
        return count;
    };
    // The title area must change more than 30 pixels and the text area more than 60. The 20 x 20
    // patch at the left edge must not change at all.
    EXPECT_GT(changed(QRect(78, 8, 100, 25)), 30);
    EXPECT_GT(changed(QRect(28, 35, 200, 30)), 60);
    EXPECT_EQ(changed(QRect(0, 40, 20, 20)), 0);

    // Chinese glyphs come out as glyphs, not as one repeated missing-glyph box.
    auto render = [](const QString& text) {
        // If the font had no Chinese glyphs, both strings would render as the same missing-glyph
        // boxes and the two canvases would compare equal.
        QImage canvas(40, 16, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        painter.setFont(MakeArialFont(FontStyleRegular, 11));
        painter.setPen(Qt::white);
        painter.drawText(canvas.rect(), Qt::AlignCenter, text);
        return canvas;
    };
    EXPECT_NE(render(QStringLiteral(u"温馨")), render(QStringLiteral(u"提示")));
    box.done(IDCANCEL);
}

TEST(MessageBoxLook, ScreenshotOfACutText)
{
    CCustomMessageBox box;
    box.SetMessage(QStringLiteral(u"清除缓存"),
                   QString(QStringLiteral(u"清除缓存后需要重新登录游戏，")).repeated(4));
    const QImage shot = ShowAndShoot(box, QStringLiteral("message-box-cut"));
    ASSERT_EQ(shot.size(), QSize(256, 110));
    // Four repeats of the sentence are expected to wrap to two drawn lines.
    EXPECT_EQ(box.DrawnTextLines().size(), 2);
    box.done(IDCANCEL);
}

// A box that is the program's only window (the uninstall question) must not
// end the program's event loop when it is closed.
TEST_F(MessageBoxTest, ClosingTheOnlyWindowLeavesTheProgramRunning)
{
    Outcome outcome;
    // Runs inside the application loop started below, so RunBox's modal loop is nested in it, as
    // it would be for a program whose only window is this box.
    QTimer::singleShot(0, [&] {
        outcome = RunBox([](CCustomMessageBox& box) { box.close(); });
        // Reached only while the loop still runs after the box has gone.
        QTimer::singleShot(300, [] { QCoreApplication::exit(7); });
    });
    // 7 comes only from the 300 ms timer. If closing the box had ended the loop, exec would have
    // returned before that timer could fire.
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_EQ(outcome.answer, IDCANCEL);
}
