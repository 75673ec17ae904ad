#pragma once
// Key filters on text fields: each typed character goes through a filter
// function of its key code (KeySigned, KeyUnsigned, KeyDigits, ...); a result
// of 0 swallows the key. Pasted text is not filtered and is read with
// TextToNumber like anything else.
#include <QObject>

class QWidget;

namespace rs {

using KeyFilterFn = int (*)(int key);

class KeyFilter : public QObject {
  Q_OBJECT
 public:
  KeyFilter(KeyFilterFn fn, QObject* parent) : QObject(parent), fn_(fn) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyFilterFn fn_;
};

// Installs a filter on a line edit (or any widget taking key presses).
void InstallKeyFilter(QWidget* field, KeyFilterFn fn);

}  // namespace rs
