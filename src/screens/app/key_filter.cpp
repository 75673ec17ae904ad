/*
 * Turns each key press on a watched field into one integer code and lets the filter function
 * decide. Copy, cut, paste, select-all and undo pass first. Backspace and Return/Enter map to
 * kKeyBackspace and kKeyEnter, and other printable keys map to their first UTF-16 unit. A result
 * of 0 swallows the press.
 */
#include "screens/app/key_filter.h"

#include <QKeyEvent>
#include <QWidget>

#include "core/formats.h"

namespace rs {

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Navigation and editing keys other than characters pass untouched.
  if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
      key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Undo))
    return false;
  int code;
  switch (key->key()) {
    case Qt::Key_Backspace: code = kKeyBackspace; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: code = kKeyEnter; break;
    default: {
      const QString text = key->text();
      // Presses with no text, control characters below 0x20 and DEL reach the field without going
      // through the filter.
      if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0) == QChar(0x7F)) return false;
      code = text.at(0).unicode();
    }
  }
  return fn_(code) == 0;  // swallowed
}

// The filter is parented to the field, so Qt deletes it together with the field.
void InstallKeyFilter(QWidget* field, KeyFilterFn fn) { field->installEventFilter(new KeyFilter(fn, field)); }

}  // namespace rs
