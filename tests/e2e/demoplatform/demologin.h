#pragma once

#include "demoplatformprocess.h"
#include "httpexchange.h"

// Posts the login form the way the page does.
inline HttpAnswer PostLogin(const DemoPlatformProcess& platform, const QByteArray& form)
{
    return HttpExchange::post(QUrl(platform.url(QStringLiteral(DEMO_LOGIN_PATH))), form);
}

// The Cookie header of a player who has just logged in.
inline QByteArray LoggedInCookie(const DemoPlatformProcess& platform)
{
    return HttpExchange::cookieHeader(PostLogin(platform, "user=player&password=quorvel").cookies);
}
