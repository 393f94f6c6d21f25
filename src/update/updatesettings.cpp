#include "update/updatesettings.h"

#include "app/fileutils.h"
#include "app/productstrings.h"
#include "platform/files.h"
#include "platform/processstarter.h"

#include <cstdio>
#include <cstdlib>

namespace launcher {

UpdateSettings UpdateSettings::FromProduct()
{
    UpdateSettings settings;
    settings.baseUrl = LoadProductString(ids::UpdateBaseUrl);
    settings.checkPage = LoadProductString(ids::VersionCheckPage);
    settings.selfPath = CurrentExecutablePath();
    settings.productCode = LoadProductString(ids::GameCode);
    settings.publicKey = QByteArray::fromBase64(LoadProductString(ids::UpdatePublicKey).toLatin1());
    settings.sizeCap = LeadingInteger(LoadProductString(ids::UpdateSizeCap));
    settings.starter = &ProcessStarter::system();
    settings.endProcess = [](int exitCode) { EndProcessNow(exitCode); };
    return settings;
}

void EndProcessNow(int exitCode)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

} // namespace launcher
