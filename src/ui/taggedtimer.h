#ifndef QUIMBLY_UI_TAGGEDTIMER_H
#define QUIMBLY_UI_TAGGEDTIMER_H

#include <QString>
#include <QTimer>

// A timer with a free text tag. The main window's timer carries one of the options in it.
class TaggedTimer final : public QTimer
{
    Q_OBJECT
    Q_PROPERTY(QString tag READ tag WRITE setTag)

public:
    using QTimer::QTimer;

    const QString &tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

private:
    QString m_tag;
};

#endif
