#include "browser/pagepermissions.h"

#include "browser/browserlogging.h"

#include <QMetaEnum>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineSettings>

namespace launcher {

namespace {

const char* featureName(QWebEnginePage::Feature feature)
{
    const char* name = QMetaEnum::fromType<QWebEnginePage::Feature>().valueToKey(feature);
    return name ? name : "an unknown feature";
}

QString shownOrigin(const QUrl& origin)
{
    return origin.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

PagePermissions::PagePermissions(QWebEnginePage* page) : QObject(page), m_page(page)
{
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            &PagePermissions::onFeatureRequested);
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            &PagePermissions::onFullScreenRequested);
}

void PagePermissions::onFeatureRequested(const QUrl& origin, QWebEnginePage::Feature feature)
{
    const bool granted = grants(feature);
    qCInfo(lcBrowser).noquote() << (granted ? "granted" : "refused") << featureName(feature) << "to"
                                << shownOrigin(origin);
    m_page->setFeaturePermission(origin, feature,
                                 granted ? QWebEnginePage::PermissionGrantedByUser
                                         : QWebEnginePage::PermissionDeniedByUser);
}

void PagePermissions::allowGameRequests()
{
    m_gameRequests = true;
    // Off, the engine refuses element full screen itself, at once: a refusal
    // from here would leave the page's promise pending.
    m_page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
}

bool PagePermissions::grants(QWebEnginePage::Feature feature) const
{
    if (!m_gameRequests || feature != QWebEnginePage::MouseLock)
        return false;
    return m_elementFullScreen || (m_lastInput.isValid() && !m_lastInput.hasExpired(kGestureMs));
}

void PagePermissions::onFullScreenRequested(QWebEngineFullScreenRequest request)
{
    const bool on = request.toggleOn();
    qCInfo(lcBrowser).noquote() << (on ? "element full screen entered by"
                                       : "element full screen left by")
                                << shownOrigin(request.origin());
    request.accept();
    if (m_elementFullScreen == on)
        return;
    m_elementFullScreen = on;
    emit elementFullScreenChanged(on);
}

} // namespace launcher
