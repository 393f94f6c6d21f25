#include "update/updatesettings.h"

#include "base/fileutils.h"
#include "base/productstrings.h"
#include "platform/files.h"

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
    // The updater fills in the system's starter and process end itself.
    return settings;
}

void EndProcessNow(int exitCode)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

} // namespace launcher
