#ifndef QUIMBLY_UI_ACCESSIBLE_H
#define QUIMBLY_UI_ACCESSIBLE_H

#include <QAccessible>
#include <QLatin1StringView>
#include <QObject>
#include <QString>

namespace quimbly {

// Makes assistive technology see every widget of class Widget through Interface, a class built
// from a Widget pointer. Installed once per pair, the first time a widget of the class is made;
// Qt asks the factories installed last first, so this one wins over Qt's own for the class.
template <class Widget, class Interface> void provideAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            if (object && object->isWidgetType() &&
                className == QLatin1StringView(Widget::staticMetaObject.className())) {
                return new Interface(static_cast<Widget *>(object));
            }
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace quimbly

#endif
