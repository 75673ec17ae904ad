#pragma once
// The message interface: every text the system shows in a modal box goes
// through it. The desktop program shows a message box, the command-line tool
// prints to standard error and answers questions from its flags, tests record.
#include <deque>
#include <string>
#include <vector>

namespace rs {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// The title a message box gets when the caller names none.
inline constexpr const char* kDefaultTitle = "线路放样";

struct Message {
  std::string text;
  std::string title = kDefaultTitle;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  // A box whose buttons change nothing (a report after the work is done):
  // the command-line tool prints it as a plain line, with no answer.
  bool notice = false;
};

class Messages {
 public:
  virtual ~Messages() = default;
  virtual MsgAnswer Show(const Message& message) = 0;

  // Shorthands for the common forms.
  void Info(const std::string& text, const std::string& title = "提示") {
    Show({text, title, MsgIcon::Information, MsgButtons::Ok});
  }
  void Error(const std::string& text, const std::string& title = "错误提示") {
    Show({text, title, MsgIcon::Critical, MsgButtons::Ok});
  }
  // True when the user answers OK (OK/Cancel) or Yes (Yes/No).
  bool Confirm(const std::string& text, const std::string& title, MsgButtons buttons,
               MsgIcon icon = MsgIcon::Question);
};

// The safe answer to a question nobody can be asked: Cancel or No.
MsgAnswer SafeAnswer(MsgButtons buttons);
// The affirmative answer: OK or Yes.
MsgAnswer AffirmativeAnswer(MsgButtons buttons);

// Records every message; questions take scripted answers in order, then the safe answer.
class RecordingMessages : public Messages {
 public:
  MsgAnswer Show(const Message& message) override;
  void Script(MsgAnswer answer) { answers_.push_back(answer); }
  std::vector<Message> shown;
  // Texts only, for compact assertions.
  std::vector<std::string> Texts() const;
  void Clear() { shown.clear(); }

 private:
  std::deque<MsgAnswer> answers_;
};

// Prints messages to standard error; questions get the affirmative answer when
// `assumeYes` is set, otherwise the safe one.
class StderrMessages : public Messages {
 public:
  explicit StderrMessages(bool assumeYes = false) : assumeYes_(assumeYes) {}
  MsgAnswer Show(const Message& message) override;
  void SetAssumeYes(bool v) { assumeYes_ = v; }
  int count = 0;

 private:
  bool assumeYes_;
};

// Swallows everything (batch code that must not ask), answering safely.
class SilentMessages : public Messages {
 public:
  MsgAnswer Show(const Message& message) override { return SafeAnswer(message.buttons); }
};

}  // namespace rs
