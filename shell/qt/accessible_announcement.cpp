// A window's announcement to assistive technology.
#include "shell/qt/accessible_announcement.h"

#include <QWidget>

#include "shell/qt/announcement.h"

// QAccessibleObject keeps the announcement as its object, which announcement() casts back.
AccessibleAnnouncement::AccessibleAnnouncement(Announcement* announcement)
    : QAccessibleObject(announcement) {}

const Announcement& AccessibleAnnouncement::announcement() const {
    return *static_cast<const Announcement*>(object());
}

QAccessibleInterface* AccessibleAnnouncement::parent() const {
    // The parent is the window the announcement was made for, so assistive technology finds it
    // under that window.
    return QAccessible::queryAccessibleInterface(announcement().parent());
}

QString AccessibleAnnouncement::text(QAccessible::Text t) const {
    // Only the name carries the message; every other text is empty.
    return t == QAccessible::Name ? announcement().text() : QString();
}

QAccessible::State AccessibleAnnouncement::state() const {
    QAccessible::State state;
    state.readOnly = true;
    return state;
}

QWindow* AccessibleAnnouncement::window() const {
    // The parent is a widget, since an Announcement is only ever made with its window as its
    // parent.
    return static_cast<QWidget*>(announcement().parent())->windowHandle();
}
