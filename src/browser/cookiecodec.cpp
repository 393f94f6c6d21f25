#include "browser/cookiecodec.h"

namespace launcher {

namespace {

// Base64 never uses these, so they split the line without escaping.
constexpr char kEntrySeparator = ' ';
constexpr char kFieldSeparator = ':';

Result<QByteArray> fromBase64(const QByteArray& text)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(ErrorCode::InvalidInput, QStringLiteral("a cookie field is not base64"));
    return *decoded;
}

Result<HandedCookie> decodeEntry(const QByteArray& entry)
{
    const QList<QByteArray> fields = entry.split(kFieldSeparator);
    if (fields.size() != 2)
        return fail(ErrorCode::InvalidInput, QStringLiteral("a cookie entry has not two fields"));
    const Result<QByteArray> origin = fromBase64(fields.at(0));
    const Result<QByteArray> raw = fromBase64(fields.at(1));
    if (!origin)
        return origin.error();
    if (!raw)
        return raw.error();
    const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(raw.value());
    if (parsed.size() != 1)
        return fail(ErrorCode::InvalidInput, QStringLiteral("a cookie entry holds no one cookie"));
    HandedCookie handed{parsed.first(), QUrl(QString::fromUtf8(origin.value()), QUrl::StrictMode)};
    if (!handed.origin.isValid() || handed.origin.host().isEmpty())
        return fail(ErrorCode::InvalidInput, QStringLiteral("a cookie's origin is no address"));
    return handed;
}

} // namespace

QByteArray CookieCodec::encode(const QList<HandedCookie>& cookies)
{
    QList<QByteArray> entries;
    entries.reserve(cookies.size());
    for (const HandedCookie& handed : cookies) {
        entries.append(handed.origin.toEncoded().toBase64() + kFieldSeparator +
                       handed.cookie.toRawForm(QNetworkCookie::Full).toBase64());
    }
    return entries.join(kEntrySeparator);
}

Result<QList<HandedCookie>> CookieCodec::decode(const QByteArray& line)
{
    QList<HandedCookie> cookies;
    for (const QByteArray& entry : line.trimmed().split(kEntrySeparator)) {
        if (entry.isEmpty())
            continue;
        Result<HandedCookie> decoded = decodeEntry(entry);
        if (!decoded)
            return decoded.error();
        cookies.append(std::move(decoded).value());
    }
    return cookies;
}

} // namespace launcher
