#include "update/updatecheck.h"

#include "base/fileutils.h"
#include "base/paths.h"
#include "base/productstrings.h"
#include "platform/versionnote.h"
#include "update/clientupdater.h"
#include "update/updatelog.h"
#include "update/updatelogging.h"

#include <QTimer>

namespace launcher {

UpdateCheck::UpdateCheck(UpdateSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings))
{
}

void UpdateCheck::start()
{
    TrimUpdateLog();
    m_updater = new CClientUpdater(m_settings, this);
    m_updater->InitClientUpdater(LoadProductString(ids::UpdateFileName), UpdateSubFolder());
    const QString version = GetFileVersionText(m_settings.selfPath);
    AppendUpdateLog(m_settings.baseUrl + u'/' + m_settings.checkPage + version);
    connect(m_updater, &CClientUpdater::versionChecked, this, [this](bool updateAvailable) {
        if (updateAvailable)
            m_updater->DownloadUpdate(m_updater->downloadUrl());
        else
            finish();
    });
    connect(m_updater, &CClientUpdater::downloadProgress, this, &UpdateCheck::progress);
    connect(m_updater, &CClientUpdater::downloadEnded, this, &UpdateCheck::finish);
    m_updater->CheckClientVersion(m_settings.baseUrl, m_settings.checkPage, version);
}

void UpdateCheck::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_updater->deleteLater();
    m_updater = nullptr;
    qCInfo(lcUpdate) << "update check finished";
    emit finished();
}

UpdateCheck* RunUpdateCheck(UpdateSettings settings, QObject* parent)
{
    auto* check = new UpdateCheck(std::move(settings), parent);
    QTimer::singleShot(0, check, &UpdateCheck::start);
    return check;
}

UpdateCheck* RunUpdateCheck(QObject* parent)
{
    return RunUpdateCheck(UpdateSettings::FromProduct(), parent);
}

} // namespace launcher
