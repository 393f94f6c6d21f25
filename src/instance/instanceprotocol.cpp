#include "instance/instanceprotocol.h"

#include <algorithm>

namespace launcher {
namespace {

const QByteArray kOk = QByteArrayLiteral("ok\n");
const QByteArray kError = QByteArrayLiteral("error ");

bool isName(const QByteArray& name)
{
    return !name.isEmpty() && name.size() <= 32 &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

} // namespace

Result<QByteArray> encodeRequest(const InstanceRequest& request)
{
    if (!isName(request.name))
        return fail(ErrorCode::InvalidInput,
                    QStringLiteral("not a request name: ") + QString::fromUtf8(request.name));
    if (request.argument.contains('\n') || request.argument.contains('\r'))
        return fail(ErrorCode::InvalidInput, QStringLiteral("a request argument is one line"));
    QByteArray line = request.name;
    if (!request.argument.isEmpty())
        line += ' ' + request.argument;
    line += '\n';
    if (line.size() > kMaxRequestBytes)
        return fail(ErrorCode::InvalidInput, QStringLiteral("the request is too long"));
    return line;
}

std::optional<InstanceRequest> parseRequestLine(const QByteArray& line)
{
    const qsizetype blank = line.indexOf(' ');
    InstanceRequest request;
    request.name = blank < 0 ? line : line.left(blank);
    if (blank >= 0)
        request.argument = line.mid(blank + 1);
    if (!isName(request.name) || request.argument.contains('\r'))
        return std::nullopt;
    return request;
}

QByteArray encodeAnswer(const Result<QByteArray>& answer)
{
    if (answer)
        return kOk + answer.value();
    QByteArray text = answer.errorText().toUtf8();
    text.replace('\n', ' ');
    text.replace('\r', ' ');
    return kError + text + '\n';
}

Result<QByteArray> parseAnswer(const QByteArray& bytes)
{
    if (bytes.startsWith(kOk))
        return bytes.mid(kOk.size());
    if (bytes.startsWith(kError) && bytes.endsWith('\n'))
        return fail(ErrorCode::Refused,
                    QString::fromUtf8(bytes.mid(kError.size(), bytes.size() - kError.size() - 1)));
    return fail(ErrorCode::InvalidInput, QStringLiteral("not an answer of a launcher"));
}

} // namespace launcher
