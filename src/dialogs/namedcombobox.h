#ifndef QUIMBLY_DIALOGS_NAMEDCOMBOBOX_H
#define QUIMBLY_DIALOGS_NAMEDCOMBOBOX_H

#include <QComboBox>

// A combo box that assistive technology calls by a fixed name. Qt on Linux names a combo box by
// the entry it shows, which leaves "14" or "b" where the name of the setting should be; this one
// keeps its name and offers the shown entry as its value, spoken as the entry's accessible text
// (Qt::AccessibleTextRole) where the entry has one.
class NamedComboBox final : public QComboBox
{
    Q_OBJECT

public:
    NamedComboBox(const QString &name, QWidget *parent = nullptr);
    ~NamedComboBox() override;
    Q_DISABLE_COPY_MOVE(NamedComboBox)

    // What assistive technology gets as the value: the shown entry's spoken text.
    QString spokenValue() const;
};

#endif
