#pragma once

#include <QImage>
#include <QRegion>

#include <future>

namespace launcher {

// The login windows' pictures, decoded, and the shapes cut from them. Making
// it reads and scans about a megapixel, so the launcher makes it on a worker
// thread while the engine starts (images and regions are not bound to a
// thread); the windows take it when they are built.
struct LoginLook
{
    // Selection picture: the visible pixels (alpha >= 1), and the mostly
    // opaque ones, which are all that shows well without a compositor.
    QImage selectionPicture;
    QRegion selectionVisible;
    QRegion selectionOpaque;
    // Login dialog: its background without the key colour, and each
    // button's visible pixels at the button's own origin.
    QImage loginBackground;
    QRegion loginPanel;
    QRegion closeButton;
    QRegion minimiseButton;

    static LoginLook load();
    // load() on a thread of its own; the result waits for it.
    static std::shared_future<LoginLook> loadInBackground();
};

} // namespace launcher
