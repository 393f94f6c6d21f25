/*
 * MessageBox wraps a frameless modal MessageBoxWindow: it passes the message on, turns QDialog's
 * accepted or rejected result into Ok or Cancel, and logs the answer. The window loads its
 * background and button pictures once, in the constructor, and places the buttons for its fixed
 * size. Each paint draws the background, then the title and the text, each cut to fit its box and
 * centred line by line. The buttons are wired to accept or reject, Enter accepts, and a WindowDrag
 * lets a left press on the box itself move it.
 */
#include "widgets/messagebox.h"

#include "base/imageids.h"
#include "widgets/elidedtext.h"
#include "widgets/imagebutton.h"
#include "widgets/imageresources.h"
#include "widgets/widgetslogging.h"
#include "widgets/windowdrag.h"

#include <QKeyEvent>
#include <QPainter>

namespace launcher {

namespace {

// Both boxes are centred on the 256-pixel width, with equal margins on each side: the title spans
// 78 to 178 and the text 28 to 228.
const QRect kTitleRect(78, 8, 100, 25);
const QRect kTextRect(28, 35, 200, 30);
const QColor kTitleColor(0xFF, 0xFF, 0xFF);
const QColor kTextColor(0xFF, 0xEC, 0xF7);

QFont titleFont()
{
    return makeArialFont(FontStyle::Bold, 13);
}

QFont textFont()
{
    return makeArialFont(FontStyle::Regular, 11);
}

void drawCentredLines(QPainter& painter, const QStringList& lines, const QRect& box)
{
    // Each line gets a rect one font height tall, stacked down from the top of the box; the height
    // of the box is not checked here.
    const int lineHeight = painter.fontMetrics().height();
    for (int i = 0; i < lines.size(); ++i) {
        const QRect lineRect(box.x(), box.y() + i * lineHeight, box.width(), lineHeight);
        painter.drawText(lineRect, Qt::AlignHCenter | Qt::AlignTop, lines.at(i));
    }
}

// The log shows an answer as the number it has always had: 1 for OK, 2 for
// Cancel.
int loggedAnswer(MessageBox::Answer answer)
{
    return answer == MessageBox::Answer::Ok ? 1 : 2;
}

} // namespace

MessageBox::MessageBox(QWidget* parent) : m_window(new MessageBoxWindow(parent)) {}

MessageBox::~MessageBox()
{
    delete m_window; // null when its parent already took it along
}

void MessageBox::setMessage(const QString& title, const QString& text)
{
    m_window->setMessage(title, text);
}

QString MessageBox::title() const
{
    return m_window->title();
}

QString MessageBox::text() const
{
    return m_window->text();
}

MessageBox::Answer MessageBox::exec()
{
    // Only accept() gives Accepted, so reject(), Escape and closing the window all come back as
    // Cancel.
    const Answer answer = m_window->exec() == QDialog::Accepted ? Answer::Ok : Answer::Cancel;
    qCDebug(lcWidgets) << "Message box" << m_window->title() << "answered" << loggedAnswer(answer);
    return answer;
}

MessageBoxWindow::MessageBoxWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_okButton(new ImageButton(this)),
      m_cancelButton(new ImageButton(this)), m_closeButton(new ImageButton(this)),
      m_background(loadPngImage(images::kBoxBackground)), m_title(QStringLiteral(u"温馨提示"))
{
    setModal(true);
    // Answering a question never ends the program by itself, even when the
    // box was the only window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(kWidth, kHeight);
    setWindowTitle(m_title);
    // A missing picture is logged by the loader and leaves that button
    // see-through; the box still answers, so the results are dropped.
    static_cast<void>(
        m_okButton->loadStateImages(images::kBoxOk, images::kBoxOkActive, images::kBoxOkActive));
    static_cast<void>(m_cancelButton->loadStateImages(images::kBoxCancel, images::kBoxCancelActive,
                                                      images::kBoxCancelActive));
    // The close button shows the same picture in all three states, while OK and Cancel use their
    // active picture for both hover and pressed.
    static_cast<void>(
        m_closeButton->loadStateImages(images::kBoxClose, images::kBoxClose, images::kBoxClose));
    placeButtons();
    // With no start condition, any left press on the box's own surface starts a drag; the buttons
    // take their own presses.
    new WindowDrag(this, {}, WindowDrag::Mode::WindowManagerFirst);
    connect(m_okButton, &ImageButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &ImageButton::clicked, this, &QDialog::reject);
    connect(m_closeButton, &ImageButton::clicked, this, &QDialog::reject);
}

void MessageBoxWindow::setMessage(const QString& title, const QString& text)
{
    m_title = title;
    m_text = text;
    setWindowTitle(title);
    // Repaints so the new title and text show without waiting for another event.
    update();
}

QStringList MessageBoxWindow::drawnTitleLines() const
{
    return fitTextLines(m_title, titleFont(), kTitleRect.width(), kTitleRect.height());
}

QStringList MessageBoxWindow::drawnTextLines() const
{
    return fitTextLines(m_text, textFont(), kTextRect.width(), kTextRect.height());
}

void MessageBoxWindow::placeButtons()
{
    const int w = width();
    const int h = height();
    // For the 256 x 110 box, close sits at (237, 10), 10 pixels in from the right edge. OK spans
    // 36 to 118 and Cancel 138 to 220, both from y 66 to 100.
    m_closeButton->setGeometry(w - 19, 10, 9, 9);
    m_okButton->setGeometry(36, h - 44, 82, 34);
    m_cancelButton->setGeometry(138, h - 44, 82, 34);
}

void MessageBoxWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!m_background.isNull()) {
        painter.drawImage(QPoint(0, 0), m_background);
    }
    painter.setFont(titleFont());
    painter.setPen(kTitleColor);
    drawCentredLines(painter, drawnTitleLines(), kTitleRect);
    painter.setFont(textFont());
    painter.setPen(kTextColor);
    drawCentredLines(painter, drawnTextLines(), kTextRect);
}

void MessageBoxWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Raised and focused so that Enter reaches keyPressEvent without a click first.
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void MessageBoxWindow::keyPressEvent(QKeyEvent* e)
{
    // Our image buttons never take the default role, so Enter means OK.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        // Keypad Enter arrives with KeypadModifier set, which is why a second modifier value is
        // accepted.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            accept();
            return;
        }
    }
    // All other keys, Escape among them, go to QDialog's own handling.
    QDialog::keyPressEvent(e);
}

} // namespace launcher
