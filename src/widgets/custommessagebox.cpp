/*
 * A frameless modal question box that paints its background picture and a wrapped title and text,
 * and places three image buttons. OK calls accept, while Cancel, the close button and every other
 * rejection go through reject, which ends with IDCANCEL. DoModal turns exec's result into IDOK or
 * IDCANCEL. Title and text are fitted to fixed rectangles on every paint. Left dragging moves the
 * window, through the system when it can, otherwise by following the pointer.
 */
#include "widgets/custommessagebox.h"

#include "widgets/elidedtext.h"
#include "widgets/imageresources.h"
#include "widgets/touchbutton.h"
#include "widgets/widgetslogging.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace launcher {

namespace {

// Resource ids passed to LoadPngImage.
constexpr int BackgroundId = 304;
constexpr int OkNormalId = 314;
constexpr int OkActiveId = 313;
constexpr int CancelNormalId = 312;
constexpr int CancelActiveId = 311;
constexpr int CloseId = 316;

// Both text boxes centre on x = 128, half the 256 width: 78 + 100 / 2 and 28 + 200 / 2.
const QRect TitleRect(78, 8, 100, 25);
const QRect TextRect(28, 35, 200, 30);
const QColor TitleColor(0xFF, 0xFF, 0xFF);
const QColor TextColor(0xFF, 0xEC, 0xF7);

QFont TitleFont()
{
    return MakeArialFont(FontStyleBold, 13);
}

QFont TextFont()
{
    return MakeArialFont(FontStyleRegular, 11);
}

void DrawCentredLines(QPainter& painter, const QStringList& lines, const QRect& box)
{
    const int lineHeight = painter.fontMetrics().height();
    for (int i = 0; i < lines.size(); ++i) {
        // Rows start at the box top and step by the font's line height; the number of lines is
        // limited by the fitting, not here.
        const QRect lineRect(box.x(), box.y() + i * lineHeight, box.width(), lineHeight);
        painter.drawText(lineRect, Qt::AlignHCenter | Qt::AlignTop, lines.at(i));
    }
}

} // namespace

CCustomMessageBox::CCustomMessageBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_btnOK(new CTouchButton(this)),
      m_btnCancel(new CTouchButton(this)), m_btnClose(new CTouchButton(this)),
      m_pBkImage(LoadPngImage(BackgroundId)), m_strTitle(QStringLiteral(u"温馨提示"))
{
    setModal(true);
    // Answering a question never ends the program by itself, even when the
    // box was the only window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(Width, Height);
    setWindowTitle(m_strTitle);
    // Hover and pressed share one active picture; the close button uses a single picture for all
    // three states.
    m_btnOK->LoadStateImages(OkNormalId, OkActiveId, OkActiveId);
    m_btnCancel->LoadStateImages(CancelNormalId, CancelActiveId, CancelActiveId);
    m_btnClose->LoadStateImages(CloseId, CloseId, CloseId);
    PlaceButtons();
    connect(m_btnOK, &CTouchButton::clicked, this, &QDialog::accept);
    // Cancel goes through the override so it ends with IDCANCEL rather than QDialog's 0.
    connect(m_btnCancel, &CTouchButton::clicked, this, &CCustomMessageBox::reject);
    connect(m_btnClose, &CTouchButton::clicked, this, &CCustomMessageBox::reject);
}

CCustomMessageBox::~CCustomMessageBox() = default;

void CCustomMessageBox::SetMessage(const QString& title, const QString& text)
{
    m_strTitle = title;
    m_strText = text;
    setWindowTitle(title);
    update();
}

int CCustomMessageBox::DoModal()
{
    // accept() ends with QDialog::Accepted, which is 1 and so equals IDOK; any other result
    // becomes IDCANCEL.
    const int answer = exec() == IDOK ? IDOK : IDCANCEL;
    qCDebug(lcWidgets) << "Message box" << m_strTitle << "answered" << answer;
    return answer;
}

QStringList CCustomMessageBox::DrawnTitleLines() const
{
    return FitTextLines(m_strTitle, TitleFont(), TitleRect.width(), TitleRect.height());
}

QStringList CCustomMessageBox::DrawnTextLines() const
{
    return FitTextLines(m_strText, TextFont(), TextRect.width(), TextRect.height());
}

void CCustomMessageBox::reject()
{
    // QDialog routes Escape and window close through reject, so they too give IDCANCEL.
    done(IDCANCEL);
}

void CCustomMessageBox::PlaceButtons()
{
    const int w = width();
    const int h = height();
    // Close sits 10 px from the top and right edges. OK spans 36..118 and Cancel 138..220, leaving
    // 36 px at each side and 10 px below them.
    m_btnClose->setGeometry(w - 19, 10, 9, 9);
    m_btnOK->setGeometry(36, h - 44, 82, 34);
    m_btnCancel->setGeometry(138, h - 44, 82, 34);
}

void CCustomMessageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Without a background picture, the text is still drawn on the plain dialog.
    if (!m_pBkImage.isNull()) {
        painter.drawImage(QPoint(0, 0), m_pBkImage);
    }
    painter.setFont(TitleFont());
    painter.setPen(TitleColor);
    DrawCentredLines(painter, DrawnTitleLines(), TitleRect);
    painter.setFont(TextFont());
    painter.setPen(TextColor);
    DrawCentredLines(painter, DrawnTextLines(), TextRect);
}

void CCustomMessageBox::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Raising and activating puts the box in front with keyboard focus, which the Enter and Escape
    // handling needs.
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void CCustomMessageBox::keyPressEvent(QKeyEvent* e)
{
    // Our image buttons never take the default role, so Enter means OK.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        // Return and the keypad's Enter both count.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            accept();
            return;
        }
    }
    // Other keys, Escape included, keep QDialog's handling.
    QDialog::keyPressEvent(e);
}

void CCustomMessageBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(e);
        return;
    }
    // The window manager moves the box where it can; otherwise we follow
    // the pointer ourselves.
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;
    }
    // The offset from the window's corner to the pointer keeps the grabbed point under the pointer
    // while dragging.
    m_dragging = true;
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CCustomMessageBox::mouseMoveEvent(QMouseEvent* e)
{
    // Checking the held button stops a drag whose release was never seen.
    if (m_dragging && (e->buttons() & Qt::LeftButton)) {
        move(e->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QDialog::mouseMoveEvent(e);
}

void CCustomMessageBox::mouseReleaseEvent(QMouseEvent* e)
{
    // Cleared on any button's release.
    m_dragging = false;
    QDialog::mouseReleaseEvent(e);
}

} // namespace launcher
