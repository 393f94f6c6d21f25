#pragma once

// Bridge until the widget renames land on main; replaced by the real header then.
#include "widgets/custommessagebox.h"

namespace launcher {

class MessageBox
{
public:
    enum class Answer { Ok, Cancel };

    explicit MessageBox(QWidget* parent = nullptr) : m_box(parent) {}
    void setMessage(const QString& title, const QString& text) { m_box.SetMessage(title, text); }
    Answer exec() { return m_box.DoModal() == IDOK ? Answer::Ok : Answer::Cancel; }

private:
    CCustomMessageBox m_box;
};

} // namespace launcher
