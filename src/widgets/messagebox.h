#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QString>

namespace launcher {

class ImageButton;
class MessageBoxWindow;

// The launcher's one question box: frameless, modal, 256 x 110, drawn from
// its background picture, with a title, one text, OK, Cancel and a close
// button. Usage:
//     MessageBox box;
//     box.setMessage(title, text);
//     if (box.exec() == MessageBox::Answer::Ok) { ... }
// OK and Enter give Ok; Cancel, the close button, Escape and a window close
// give Cancel. The title is also the window title. Answering never ends the
// program by itself, even when the box was its only window.
//
// The box is a front over the window that draws it (QDialog::exec() answers
// with an int, and a derived exec() cannot answer otherwise).
class MessageBox
{
public:
    enum class Answer { Ok, Cancel };

    explicit MessageBox(QWidget* parent = nullptr);
    ~MessageBox();
    Q_DISABLE_COPY_MOVE(MessageBox)

    void setMessage(const QString& title, const QString& text);
    QString title() const;
    QString text() const;

    // Shows the box modally until it is answered.
    Answer exec();

    // The window that draws the box, for placing it and for tests.
    MessageBoxWindow* window() const { return m_window; }

private:
    // The window may go with its parent before the box does.
    QPointer<MessageBoxWindow> m_window;
};

// The frameless dialog a MessageBox shows: it draws the background, the
// title and the text, places the buttons and lets the player drag it.
// Accepted means Ok, rejected Cancel.
class MessageBoxWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 110;

    explicit MessageBoxWindow(QWidget* parent = nullptr);

    void setMessage(const QString& title, const QString& text);
    QString title() const { return m_title; }
    QString text() const { return m_text; }

    // The text lines as drawn, after wrapping and cutting.
    QStringList drawnTitleLines() const;
    QStringList drawnTextLines() const;

    ImageButton* okButton() const { return m_okButton; }
    ImageButton* cancelButton() const { return m_cancelButton; }
    ImageButton* closeButton() const { return m_closeButton; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void placeButtons();

    ImageButton* m_okButton = nullptr;
    ImageButton* m_cancelButton = nullptr;
    ImageButton* m_closeButton = nullptr;
    QImage m_background;
    QString m_title;
    QString m_text;
};

} // namespace launcher
