#ifndef QUIMBLY_APP_ARTICLELINE_H
#define QUIMBLY_APP_ARTICLELINE_H

#include <QLabel>

// One of the article's one-line fields, the element line or the attributes line. It looks like a
// read-only field and can be too narrow for its line, so the whole line is its tooltip, shown as
// plain text on hover and when the field is reached with Tab, and assistive technology reads the
// whole line as the field's name and text. An empty field is no tab stop.
class ArticleLine final : public QLabel
{
    Q_OBJECT

public:
    // fieldName is what assistive technology calls the field while it is empty.
    ArticleLine(const QString &fieldName, QWidget *parent = nullptr);
    ~ArticleLine() override;
    Q_DISABLE_COPY_MOVE(ArticleLine)

    // Shows a line (empty: none), makes it the tooltip and tells assistive technology.
    void setLine(const QString &line);

    const QString &fieldName() const { return m_fieldName; }

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showWholeLine(const QPoint &at);

    QString m_fieldName;
};

#endif
