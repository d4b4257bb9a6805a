// A window's announcements.
#include "shell/qt/announcement.h"

#include <QEvent>
#include <QWidget>
#include <utility>

// Listening starts as Qt's accessibility stands at creation, so a screen reader already running is
// not taken for one that starts.
Announcement::Announcement(QWidget& window)
    : QObject(&window), window_(window), listening_(QAccessible::isActive()) {
    setObjectName(QStringLiteral("announcement"));
    // As an activation observer it hears each switch of accessibility in
    // accessibilityActiveChanged; the destructor removes it.
    QAccessible::installActivationObserver(this);
}

Announcement::~Announcement() {
    QAccessible::removeActivationObserver(this);
}

Announcement& Announcement::of(QWidget& window) {
    Announcement* found = find(window);
    // The new announcement is the window's QObject child, so it is deleted with the window.
    return found != nullptr ? *found : *new Announcement(window);
}

Announcement* Announcement::find(const QWidget& window) {
    // Only a direct child of the window counts.
    return window.findChild<Announcement*>(QString(), Qt::FindDirectChildrenOnly);
}

void Announcement::say(const QString& message) {
    // The message replaces any one still waiting.
    text_ = message;
    pending_ = true;
    awaitFocusIfHidden();
    reportIfHeard();
}

void Announcement::narratePresentWith(std::function<QString()> present) {
    // Marks the narration to be asked at the next report, in place of any waiting message.
    present_ = std::move(present);
    pending_ = true;
    presentPending_ = true;
    awaitFocusIfHidden();
    reportIfHeard();
}

void Announcement::awaitFocusIfHidden() {
    // The filter goes in once per wait, so a second message while hidden adds no second filter.
    if (!window_.isVisible() && !awaitingFocus_) {
        awaitingFocus_ = true;
        window_.installEventFilter(this);
    }
}

bool Announcement::eventFilter(QObject* watched, QEvent* event) {
    // The first WindowActivate ends the wait and removes the filter; every event still goes on to
    // the base filter, which lets it pass.
    if (watched == &window_ && event->type() == QEvent::WindowActivate && awaitingFocus_) {
        awaitingFocus_ = false;
        window_.removeEventFilter(this);
        reportIfHeard();
    }
    return QObject::eventFilter(watched, event);
}

void Announcement::accessibilityActiveChanged(bool active) {
    // Only a switch from not listening to listening counts as a start; a repeated true, or a
    // false, only records the state.
    const bool starts = active && !listening_;
    listening_ = active;
    if (!starts) {
        return;
    }
    // Where a narration was given, the starting screen reader is told it in place of whatever
    // waits.
    if (present_) {
        pending_ = true;
        presentPending_ = true;
    }
    // Qt reports the change before its bridge to the screen reader is set up: the report waits
    // for the event loop.
    QMetaObject::invokeMethod(this, &Announcement::reportIfHeard, Qt::QueuedConnection);
}

void Announcement::reportIfHeard() {
    // Nothing is reported until a message waits, accessibility is active, the first focus has come
    // and the window shows; each path that may change one of these calls back here.
    if (!pending_ || !QAccessible::isActive() || awaitingFocus_ || !window_.isVisible()) {
        return;
    }
    pending_ = false;
    if (presentPending_) {
        presentPending_ = false;
        // The narration is asked at the moment of report, so it tells the window as it is then.
        text_ = present_();
    }
    // The name changes first, so the notification shows already bearing the new message.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
