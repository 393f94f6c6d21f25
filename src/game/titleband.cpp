#include "game/titleband.h"

#include "widgets/imageresources.h"

#include <QBrush>
#include <QPainter>

namespace launcher {

TitleBand::ButtonLook TitleBand::look(Button button)
{
    switch (button) {
    case Button::Exit:
        return {207, 208, 227, nullptr};
    case Button::Maximize:
        return {220, 213, 228, nullptr};
    case Button::Restore:
        return {221, 217, 229, nullptr};
    case Button::Minimize:
        return {209, 210, 230, nullptr};
    case Button::FullScreen:
        return {224, 214, 234, u"全屏/取消全屏（快捷键F11）"};
    case Button::Hide:
        return {223, 215, 233, u"老板键（快捷键F10）"};
    case Button::ClearCache:
        return {252, 253, 261, u"清除缓存"};
    case Button::Refresh:
        return {226, 219, 236, u"刷新"};
    case Button::Reselect:
        return {211, 212, 231, u"选择新的服务器"};
    }
    return {0, 0, 0, nullptr};
}

QRect TitleBand::buttonRect(Button button, int windowWidth)
{
    constexpr int kTop = 3;
    switch (button) {
    case Button::Exit:
        return {windowWidth - 28, kTop, 28, 26};
    case Button::Maximize:
    case Button::Restore:
        return {windowWidth - 57, kTop, 28, 26};
    case Button::Minimize:
        return {windowWidth - 86, kTop, 28, 26};
    case Button::FullScreen:
        return {windowWidth - 192, kTop, 85, 24};
    case Button::Hide:
        return {windowWidth - 294, kTop, 97, 24};
    case Button::ClearCache:
        return {windowWidth - 384, kTop, 85, 24};
    case Button::Refresh:
        return {windowWidth - 467, kTop, 78, 24};
    case Button::Reselect:
        return {windowWidth - 531, kTop, 59, 24};
    }
    return {};
}

TitleBand::TitleBand()
    : m_left(loadPngImage(203)), m_middle(loadPngImage(172)), m_right(loadPngImage(206))
{
}

bool TitleBand::isDrawable() const
{
    return !m_left.isNull() && !m_middle.isNull() && !m_right.isNull();
}

QImage TitleBand::compose(int width) const
{
    QImage band(qMax(width, 1), kHeight, QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    if (!isDrawable())
        return band;
    QPainter painter(&band);
    // Each piece's picture starts at the piece's own left edge.
    const auto fill = [&painter](const QRect& rect, const QImage& image) {
        QBrush brush(image);
        brush.setTransform(QTransform::fromTranslate(rect.x(), rect.y()));
        painter.fillRect(rect, brush);
    };
    fill(QRect(QPoint(0, 0), m_left.size()), m_left);
    fill(QRect(m_left.width(), 0, width - m_left.width() - m_right.width(), m_middle.height()),
         m_middle);
    fill(QRect(QPoint(width - m_right.width(), 0), m_right.size()), m_right);
    return band;
}

} // namespace launcher
