/*
 * Runs one update pass: a version check and, when the check names an address, the download of that
 * address, both through an UpdateClient this object owns. Either stage ends in finish, which
 * reports once which stage ended and how, and then drops the client. runUpdateCheck starts the
 * pass from the event loop, so the caller can connect to finished first.
 */
#include "update/updatecheck.h"

#include "base/fileutils.h"
#include "base/paths.h"
#include "base/productstrings.h"
#include "platform/versionnote.h"
#include "update/updateclient.h"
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
    trimUpdateLog();
    m_client = new UpdateClient(m_settings, this);
    m_client->prepare(productString(ids::UpdateFileName), updateSubFolder());
    const QString version = fileVersionText(m_settings.selfPath);
    appendUpdateLog(m_settings.baseUrl + u'/' + m_settings.checkPage + version);
    connect(m_client, &UpdateClient::versionChecked, this, &UpdateCheck::onChecked);
    connect(m_client, &UpdateClient::downloadProgress, this, &UpdateCheck::progress);
    connect(m_client, &UpdateClient::downloadEnded, this, [this](const Status& outcome) {
        finish({UpdateRunEnd::Stage::Download, outcome});
    });
    m_client->checkVersion(m_settings.baseUrl, m_settings.checkPage, version);
}

void UpdateCheck::onChecked(const CheckOutcome& outcome)
{
    // A successful check without a value means there is no update; it ends the pass as a
    // successful Check stage.
    if (outcome && outcome.value()) {
        m_client->downloadUpdate(outcome.value()->address);
        return;
    }
    finish({UpdateRunEnd::Stage::Check, outcome ? Status(success()) : Status(outcome.error())});
}

void UpdateCheck::finish(const UpdateRunEnd& end)
{
    // Keeps finished() to one emission, even if the client reports again before it is deleted.
    if (m_finished)
        return;
    m_finished = true;
    m_client->deleteLater();
    m_client = nullptr;
    qCInfo(lcUpdate) << "update check finished";
    emit finished(end);
}

UpdateCheck* runUpdateCheck(UpdateSettings settings, QObject* parent)
{
    auto* check = new UpdateCheck(std::move(settings), parent);
    QTimer::singleShot(0, check, &UpdateCheck::start);
    return check;
}

UpdateCheck* runUpdateCheck(QObject* parent)
{
    return runUpdateCheck(UpdateSettings::fromProduct(), parent);
}

} // namespace launcher
