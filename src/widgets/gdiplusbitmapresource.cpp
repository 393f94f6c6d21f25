/*
 * Holds one PNG resource as a QImage and clears it before each load, so a failed load leaves it
 * empty.
 */
#include "widgets/gdiplusbitmapresource.h"

#include "widgets/imageresources.h"

namespace launcher {

bool CGdiPlusBitmapResource::LoadPng(int id)
{
    Clear();
    m_bitmap = LoadPngImage(id);
    return !m_bitmap.isNull();
}

void CGdiPlusBitmapResource::Clear()
{
    m_bitmap = QImage();
}

} // namespace launcher
