#pragma once

#include "base/result.h"

#include <QString>

#include <optional>

namespace launcher {

// The server names a newer client: the address is its whole answer, unchanged.
struct UpdateOffer
{
    QString address;
};

// What a version check found: an offer, none (the server's answer says
// so), or why the server could not be asked.
using CheckOutcome = Result<std::optional<UpdateOffer>>;

} // namespace launcher
