/*
 * Builds UpdateSettings from the product's strings and the running executable, and ends the
 * process at once on request.
 */
#include "update/updatesettings.h"

#include "base/fileutils.h"
#include "base/productstrings.h"
#include "platform/files.h"

#include <cstdio>
#include <cstdlib>

namespace launcher {

UpdateSettings UpdateSettings::fromProduct()
{
    UpdateSettings settings;
    settings.baseUrl = productString(ids::UpdateBaseUrl);
    settings.checkPage = productString(ids::VersionCheckPage);
    settings.selfPath = currentExecutablePath();
    settings.productCode = productString(ids::GameCode);
    // The stored key is Base64 text; the settings keep the decoded bytes.
    settings.publicKey = QByteArray::fromBase64(productString(ids::UpdatePublicKey).toLatin1());
    settings.sizeCap = leadingInteger(productString(ids::UpdateSizeCap));
    // The updater fills in the system's starter and process end itself.
    return settings;
}

void endProcessNow(int exitCode)
{
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit skips atexit handlers and static destructors, so buffered stdio is flushed by hand
    // first.
    std::_Exit(exitCode);
}

} // namespace launcher
