#pragma once

#include <QWebEngineProfile>

namespace launcher {

// The product's one web profile, shared by the login view and the game view
// so that the login's cookies reach the game page. Cookies, the HTTP cache
// and the rest of the page storage live on disk under storageFolder.
class WebProfile : public QWebEngineProfile
{
    Q_OBJECT
public:
    explicit WebProfile(const QString& storageFolder, QObject* parent = nullptr);

    // The folder the product uses: the install folder's res/web, which the
    // uninstaller moves to the trash with the rest of res/.
    static QString defaultStorageFolder();
};

} // namespace launcher
