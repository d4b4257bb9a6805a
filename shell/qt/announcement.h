// A window's announcements to assistive technology: an object of the window's that a screen
// reader knows as a notification, named by the last message and shown anew with each one. Screen
// readers speak a notification that shows, whichever object has the focus.
#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

class Announcement : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    // The window's announcement, made on first use.
    static Announcement& of(QWidget& window);
    // The window's announcement, or null where nothing was announced.
    static Announcement* find(const QWidget& window);

    ~Announcement() override;

    const QString& text() const { return text_; }
    // Reports the message to assistive technology at once where the window shows and a screen
    // reader listens. A message given before the window shows waits until the window first
    // takes the focus; one given while no screen reader listens waits until one does. Either
    // way only the last message waiting is reported.
    void say(const QString& message);
    // Gives the window's present narration. From then on, a screen reader that starts hearing the
    // window (at its first focus, or as it starts listening) is told that narration, asked at
    // that moment, in place of any message waiting.
    void narratePresentWith(std::function<QString()> present);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Announcement(QWidget& window);
    void accessibilityActiveChanged(bool active) override;
    void awaitFocusIfHidden();
    void reportIfHeard();

    QWidget& window_;
    QString text_;
    std::function<QString()> present_;
    // Whether the last message is yet to be reported.
    bool pending_ = false;
    // Whether what is reported next is the present narration.
    bool presentPending_ = false;
    // Whether it waits for the window to take the focus for the first time.
    bool awaitingFocus_ = false;
    // Whether a screen reader listened when last told; a new one is one that starts.
    bool listening_ = false;
};
