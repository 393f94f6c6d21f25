/*
 * Small helpers: the MD5 of a file's contents, an emptiness test for folders, and a C-style
 * integer parse.
 */
#include "base/fileutils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace launcher {

Result<QString> fileMd5(const QString& path)
{
    QFile file(path);
    // A file that exists but cannot be opened is reported as AccessDenied, and a missing one as
    // NotFound.
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.exists() ? ErrorCode::AccessDenied : ErrorCode::NotFound,
                    QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Md5);
    // A read failure reported either by addData or by the file's error state gives Io.
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return fail(ErrorCode::Io,
                    QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return QString::fromLatin1(hash.result().toHex());
}

bool isFolderEmpty(const QString& path)
{
    const QDir dir(path);
    // "." and ".." are excluded but hidden and system entries count; a missing folder lists
    // nothing and so counts as empty.
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

qint64 leadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' ||
                               text[i] == u'\r' || text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    // Once value reaches this limit, later digits are dropped, so "99999999999999999999" stays
    // below the qint64 maximum instead of overflowing.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10 - 10;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value < limit)
            value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

} // namespace launcher
