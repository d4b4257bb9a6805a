// A window's announcements to assistive technology: an object of the window's that a screen
// reader knows as a notification, named by the last message and shown anew with each one. Screen
// readers speak a notification that shows, whichever object has the focus.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

class Announcement : public QObject {
    Q_OBJECT

public:
    // The window's announcement, made on first use.
    static Announcement& of(QWidget& window);
    // The window's announcement, or null where nothing was announced.
    static Announcement* find(const QWidget& window);

    const QString& text() const { return text_; }
    // Reports the message to assistive technology at once where the window shows; a message
    // given before then is reported when the window first takes the focus.
    void say(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Announcement(QWidget& window);
    void report();

    QWidget& window_;
    QString text_;
    bool pending_ = false;
};
