#include "login/loginsetup.h"

#include "base/productstrings.h"
#include "install/firstruninstallation.h"
#include "update/updatecheck.h"

namespace launcher {

LoginSetup LoginSetup::fromProduct(QWebEngineProfile* profile)
{
    LoginSetup setup;
    setup.loginUrl = QUrl(LoadProductString(ids::LoginUrl));
    setup.profile = profile;
    setup.startUpdateCheck = [](QObject* parent) { return RunUpdateCheck(parent); };
    setup.installation = [] { RunFirstRunInstallation(); };
    setup.endProcess = [](int exitCode) { EndProcessNow(exitCode); };
    return setup;
}

} // namespace launcher
