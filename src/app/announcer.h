#ifndef QUIMBLY_APP_ANNOUNCER_H
#define QUIMBLY_APP_ANNOUNCER_H

#include <QWidget>

// Says a short message to assistive technology without showing anything: a notification without
// size, which screen readers speak when it tells them it is showing. It keeps the last message.
class Announcer final : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent = nullptr);
    ~Announcer() override;
    Q_DISABLE_COPY_MOVE(Announcer)

    void announce(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

#endif
