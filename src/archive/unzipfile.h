/*
 * Owns a minizip read handle: reset() closes the handle it holds, if any, before taking the new
 * one, and the destructor resets to none.
 */
#pragma once

#include <minizip/unzip.h>

namespace launcher {

// Owns one minizip reading handle and closes it.
class UnzipFile
{
public:
    UnzipFile() = default;
    explicit UnzipFile(unzFile handle) : m_handle(handle) {}
    ~UnzipFile() { reset(); }
    UnzipFile(const UnzipFile&) = delete;
    UnzipFile& operator=(const UnzipFile&) = delete;

    unzFile get() const { return m_handle; }
    bool isOpen() const { return m_handle != nullptr; }
    void reset(unzFile handle = nullptr)
    {
        if (m_handle)
            unzClose(m_handle);
        m_handle = handle;
    }

private:
    unzFile m_handle = nullptr;
};

} // namespace launcher
