/*
 * Wraps text into as many whole lines as the box height allows, and ends the last line with an
 * ellipsis when text remains.
 */
#include "widgets/elidedtext.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace launcher {

QStringList fitTextLines(const QString& text, const QFont& font, int width, int height)
{
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    // A box lower than one line still gets one line; a box 30 high with 14-pixel lines gives 2.
    const int maxLines = qMax(1, height / lineHeight);

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int lastStart = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // Kept so the last line's cut-back can take all the text from that point on.
        lastStart = line.textStart();
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    const bool leftOver = layout.createLine().isValid();
    layout.endLayout();

    if (leftOver && !lines.isEmpty()) {
        // Let the last line run on, then cut it back to the width with "…".
        const QString rest = text.mid(lastStart).simplified() + QChar(0x2026);
        lines.last() = metrics.elidedText(rest, Qt::ElideRight, width);
    }
    for (QString& line : lines) {
        // Trimming drops the blanks a wrap leaves at line ends.
        line = line.trimmed();
    }
    return lines;
}

} // namespace launcher
