/*
 * A QComboBox with a fixed accessible name, so assistive technology reads the setting's name and
 * gets the shown entry separately as the value. NamedComboBoxAccessible takes name, value, state
 * and children from the combo box, and spokenValue chooses between typed text, an entry's
 * accessible text and its shown text.
 */
#include "namedcombobox.h"

#include "ui/accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

class NamedComboBoxAccessible final : public QAccessibleWidget
{
public:
    explicit NamedComboBoxAccessible(NamedComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            // The name set in the constructor, never the current entry.
            return combo()->accessibleName();
        case QAccessible::Value:
            // Combo3's "b" is read as "полужирный" through its AccessibleTextRole data.
            return combo()->spokenValue();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // Reported expanded only while the popup list is visible.
        state.expanded = combo()->view() && combo()->view()->isVisible();
        state.editable = combo()->isEditable();
        return state;
    }

    // The list of entries and, when typing is allowed, the field typed into.
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }

    // Index 0 is the list view, and index 1 is the line edit only when the box is editable; any
    // other index gives null.
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0 && combo()->view()) {
            return QAccessible::queryAccessibleInterface(combo()->view());
        }
        if (index == 1 && combo()->isEditable()) {
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        }
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child) {
            return -1;
        }
        if (child->object() == combo()->view()) {
            return 0;
        }
        // A line edit is only counted as a child while the box is editable, to match childCount.
        return combo()->isEditable() && child->object() == combo()->lineEdit() ? 1 : -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        // An editable box hands its focus to the field typed into; a non-editable one names no
        // focus child.
        return combo()->isEditable() ? QAccessible::queryAccessibleInterface(combo()->lineEdit()) : nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction()}; }

    void doAction(const QString &name) override
    {
        // Show menu is the only action offered, and it opens the popup list.
        if (name == showMenuAction()) {
            combo()->showPopup();
        }
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        Q_UNUSED(name);
        return {};
    }

private:
    NamedComboBox *combo() const { return static_cast<NamedComboBox *>(widget()); }
};

} // namespace

NamedComboBox::NamedComboBox(const QString &name, QWidget *parent) : QComboBox(parent)
{
    quimbly::provideAccessible<NamedComboBox, NamedComboBoxAccessible>();
    setAccessibleName(name);
}

NamedComboBox::~NamedComboBox() = default;

// An editable box gives the typed text as it stands. Otherwise the entry's AccessibleTextRole text
// is used, falling back to the shown text when that is empty, as it is for Combo3's blank first
// entry.
QString NamedComboBox::spokenValue() const
{
    if (isEditable()) {
        return currentText();
    }
    const QString spoken = currentData(Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? currentText() : spoken;
}
