// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace kalvero {
namespace {

constexpr char kShortcutProperty[] = "kalveroShortcut";
constexpr char kWindowProperty[] = "kalveroWindow";

// A push button as Qt's own interface shows it, plus the shortcut.
class ShortcutButton : public QAccessibleWidget {
public:
  explicit ShortcutButton(QAbstractButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Accelerator) return Keys();
    if (type == QAccessible::Name && widget()->accessibleName().isEmpty()) return Button()->text();
    return QAccessibleWidget::text(type);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  // The click waits for the event loop: a click that opens a modal dialog
  // would otherwise keep the caller's D-Bus call waiting until it closes.
  void doAction(const QString &actionName) override {
    if (actionName != pressAction() || !widget()->isEnabled()) return;
    QMetaObject::invokeMethod(Button(), "click", Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString &actionName) const override {
    return actionName == pressAction() ? QStringList{Keys()} : QStringList{};
  }

private:
  QAbstractButton *Button() const { return static_cast<QAbstractButton *>(widget()); }
  QString Keys() const { return widget()->property(kShortcutProperty).toString(); }
};

QAccessibleInterface *Factory(const QString &key, QObject *object) {
  // Asked once per class up the hierarchy: answer for the object's own.
  if (key != QString::fromLatin1(object->metaObject()->className())) return nullptr;
  if (auto *button = qobject_cast<QAbstractButton *>(object);
      button != nullptr && button->property(kShortcutProperty).isValid())
    return new ShortcutButton(button);
  if (auto *widget = qobject_cast<QWidget *>(object); widget != nullptr && widget->property(kWindowProperty).toBool())
    return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

// Once the application exists: the factories installed after it are asked
// first. Building a widget may have made Qt's own interface for it already;
// it goes, and the next question makes this one.
void UseFactoryFor(QWidget *widget) {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
  QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
  if (made && made->object() == widget && made->role() != QAccessible::Window &&
      !dynamic_cast<ShortcutButton *>(made)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

} // namespace

void ExposeShortcut(QAbstractButton *button, const QString &keys) {
  button->setProperty(kShortcutProperty, keys);
  UseFactoryFor(button);
}

void ExposeAsWindow(QWidget *window) {
  window->setProperty(kWindowProperty, true);
  UseFactoryFor(window);
}

} // namespace kalvero
