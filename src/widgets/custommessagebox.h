#pragma once

#include "widgets/dialogresult.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QString>

namespace launcher {

class CTouchButton;

// The launcher's one question box: frameless, modal, 256 x 110, drawn from
// its background picture, with a title, one text, OK, Cancel and a close
// button. Usage:
//     CCustomMessageBox box;
//     box.SetMessage(title, text);
//     if (box.DoModal() == IDOK) { ... }
// OK gives IDOK; Cancel, the close button, Escape and a window close give
// IDCANCEL; Enter gives IDOK. The title is also the window title.
class CCustomMessageBox : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Width = 256;
    static constexpr int Height = 110;

    explicit CCustomMessageBox(QWidget* parent = nullptr);
    ~CCustomMessageBox() override;

    void SetMessage(const QString& title, const QString& text);
    int DoModal();

    QString Title() const { return m_strTitle; }
    QString Text() const { return m_strText; }

    // The text lines as drawn, after wrapping and cutting.
    QStringList DrawnTitleLines() const;
    QStringList DrawnTextLines() const;

    CTouchButton* OkButton() const { return m_btnOK; }
    CTouchButton* CancelButton() const { return m_btnCancel; }
    CTouchButton* CloseButton() const { return m_btnClose; }

    void reject() override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void PlaceButtons();

    CTouchButton* m_btnOK = nullptr;
    CTouchButton* m_btnCancel = nullptr;
    CTouchButton* m_btnClose = nullptr;
    QImage m_pBkImage;
    QString m_strTitle;
    QString m_strText;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace launcher
