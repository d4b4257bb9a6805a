// A window's announcements.
#include "shell/qt/announcement.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>

Announcement::Announcement(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("announcement"));
}

Announcement& Announcement::of(QWidget& window) {
    Announcement* found = find(window);
    return found != nullptr ? *found : *new Announcement(window);
}

Announcement* Announcement::find(const QWidget& window) {
    return window.findChild<Announcement*>(QString(), Qt::FindDirectChildrenOnly);
}

void Announcement::say(const QString& message) {
    text_ = message;
    if (window_.isVisible()) {
        report();
        return;
    }
    if (!pending_) {
        pending_ = true;
        window_.installEventFilter(this);
    }
}

bool Announcement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::WindowActivate && pending_) {
        pending_ = false;
        window_.removeEventFilter(this);
        report();
    }
    return QObject::eventFilter(watched, event);
}

void Announcement::report() {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
