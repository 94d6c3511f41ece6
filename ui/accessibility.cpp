// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

namespace kalvero {
namespace {

constexpr char kShortcutProperty[] = "kalveroShortcut";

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
  void doAction(const QString &actionName) override {
    if (actionName == pressAction()) Button()->click();
  }
  QStringList keyBindingsForAction(const QString &actionName) const override {
    return actionName == pressAction() ? QStringList{Keys()} : QStringList{};
  }

private:
  QAbstractButton *Button() const { return static_cast<QAbstractButton *>(widget()); }
  QString Keys() const { return widget()->property(kShortcutProperty).toString(); }
};

QAccessibleInterface *ShortcutButtonFactory(const QString &key, QObject *object) {
  auto *button = qobject_cast<QAbstractButton *>(object);
  // Asked once per class up the hierarchy: answer for the object's own.
  if (!button || key != QString::fromLatin1(object->metaObject()->className())) return nullptr;
  if (!button->property(kShortcutProperty).isValid()) return nullptr;
  return new ShortcutButton(button);
}

} // namespace

void ExposeShortcut(QAbstractButton *button, const QString &keys) {
  // Once the application exists: the factories installed after it are asked first.
  static const bool installed = [] {
    QAccessible::installFactory(ShortcutButtonFactory);
    return true;
  }();
  (void)installed;
  button->setProperty(kShortcutProperty, keys);
  // Building the window may have made Qt's own interface for the button
  // already; the next question makes the one with the shortcut.
  QAccessibleInterface *made = QAccessible::queryAccessibleInterface(button);
  if (made && !dynamic_cast<ShortcutButton *>(made))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace kalvero
