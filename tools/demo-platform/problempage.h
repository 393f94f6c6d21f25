#pragma once

#include "reply.h"

#include <QString>

class QHttpServerRequest;

// Themed error pages for requests we cannot serve; each one is logged.
class ProblemPage
{
public:
    static Reply notFound(const QHttpServerRequest& request);
    static Reply methodNotAllowed(const QHttpServerRequest& request);
    static Reply badRequest(const QHttpServerRequest& request, const QString& why);

private:
    static Reply page(const QHttpServerRequest& request, Reply::Status status,
                      const QString& message);
};
