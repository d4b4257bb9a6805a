// A window's announcement to assistive technology: a notification named by the last message,
// taking no room on the screen.
#pragma once

#include <QAccessibleObject>

class Announcement;

class AccessibleAnnouncement : public QAccessibleObject {
public:
    explicit AccessibleAnnouncement(Announcement* announcement);

    QAccessibleInterface* parent() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override;
    QRect rect() const override { return {}; }
    QWindow* window() const override;

private:
    const Announcement& announcement() const;
};
