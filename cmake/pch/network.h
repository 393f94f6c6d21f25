#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
