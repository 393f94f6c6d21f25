#pragma once

#include <QImage>

namespace launcher {

// One decoded PNG resource, empty until loaded. Qt keeps the decoded pixels
// itself, so no buffer of the file's bytes has to outlive the image.
class CGdiPlusBitmapResource
{
public:
    // Releases what was held, then loads the PNG with this id. False (and
    // empty) when the id names no decodable PNG.
    bool LoadPng(int id);
    void Clear();

    bool IsEmpty() const { return m_bitmap.isNull(); }
    const QImage& Bitmap() const { return m_bitmap; }

private:
    QImage m_bitmap;
};

} // namespace launcher
