#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

namespace launcher {

// The image with a signed trailer appended. The version comes from the
// image's own version note, so stamp first and sign afterwards.
Result<QByteArray> signUpdateImage(const QByteArray& image, const QByteArray& privatePem,
                                   const QString& productCode);

} // namespace launcher
