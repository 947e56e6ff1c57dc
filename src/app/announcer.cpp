/*
 * Widget that has screen readers speak a message: it takes no mouse events or focus and, through
 * its accessible interface, reports the last message given to announce as its name.
 */
#include "announcer.h"

#include "ui/accessible.h"

#include <QAccessibleWidget>

namespace {

class AnnouncerAccessible final : public QAccessibleWidget
{
public:
    explicit AnnouncerAccessible(Announcer *announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            return static_cast<Announcer *>(widget())->message();
        }
        return QAccessibleWidget::text(kind);
    }
};

} // namespace

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    quimbly::provideAccessible<Announcer, AnnouncerAccessible>();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Zero size, so it covers nothing on screen.
    setGeometry(0, 0, 0, 0);
}

Announcer::~Announcer() = default;

void Announcer::announce(const QString &message)
{
    m_message = message;
    // NameChanged goes out first so the name is already current when the show event makes the
    // reader speak it.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    // A screen reader speaks a notification when it comes into view; this one never leaves it.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
