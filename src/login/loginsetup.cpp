/*
 * Fills the product's login setup: the login address from the product strings, the given profile,
 * and callbacks that start the update check and the first-run installation.
 */
#include "login/loginsetup.h"

#include "base/productstrings.h"
#include "install/firstruninstallation.h"
#include "update/updatecheck.h"

namespace launcher {

LoginSetup LoginSetup::fromProduct(QWebEngineProfile* profile)
{
    LoginSetup setup;
    setup.loginUrl = QUrl(productString(ids::LoginUrl));
    setup.profile = profile;
    setup.startUpdateCheck = [](QObject* parent) { return runUpdateCheck(parent); };
    setup.installation = [] { runFirstRunInstallation(); };
    return setup;
}

} // namespace launcher
