#ifndef QUIMBLY_DIALOGS_CLICKABLELABEL_H
#define QUIMBLY_DIALOGS_CLICKABLELABEL_H

#include <QLabel>

// A label that acts like a link: a left click on it, Space or Enter while it has the focus, or the
// press action of assistive technology, emits clicked(). It takes the focus with Tab only, so a
// click elsewhere in its window does not move the focus onto it.
class ClickableLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(const QString &text, QWidget *parent = nullptr);
    ~ClickableLabel() override;
    Q_DISABLE_COPY_MOVE(ClickableLabel)

public slots:
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
};

#endif
