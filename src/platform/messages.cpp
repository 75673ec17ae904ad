/*
 * Implements the answer rules behind every message box: SafeAnswer gives Cancel or No,
 * AffirmativeAnswer gives OK or Yes, and Confirm turns any Show result into a bool.
 * RecordingMessages keeps each message and answers questions from its script, then safely;
 * StderrMessages prints each message and answers from its assumeYes flag.
 */
#include "platform/messages.h"

#include <cstdio>

namespace rs {

MsgAnswer SafeAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::OkCancel: return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::No;
  }
  // Reached only for a value outside the four enumerators, which still gets a refusal.
  return MsgAnswer::Cancel;
}

MsgAnswer AffirmativeAnswer(MsgButtons buttons) {
  return (buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel) ? MsgAnswer::Ok : MsgAnswer::Yes;
}

bool Messages::Confirm(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) {
  MsgAnswer a = Show({text, title, icon, buttons});
  return a == MsgAnswer::Ok || a == MsgAnswer::Yes;
}

MsgAnswer RecordingMessages::Show(const Message& message) {
  shown.push_back(message);
  // An OK-only box takes no scripted answer, so a script lists answers to questions alone.
  if (message.buttons == MsgButtons::Ok) return MsgAnswer::Ok;
  if (!answers_.empty()) {
    MsgAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  return SafeAnswer(message.buttons);
}

std::vector<std::string> RecordingMessages::Texts() const {
  std::vector<std::string> t;
  for (const auto& m : shown) t.push_back(m.text);
  return t;
}

MsgAnswer StderrMessages::Show(const Message& message) {
  ++count;
  MsgAnswer a = message.buttons == MsgButtons::Ok ? MsgAnswer::Ok
                : assumeYes_                      ? AffirmativeAnswer(message.buttons)
                                                  : SafeAnswer(message.buttons);
  // Questions print the answer taken; without assumeYes they also point to the --yes flag.
  if (message.buttons == MsgButtons::Ok || message.notice) {
    std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
  } else {
    const char* ans = (a == MsgAnswer::Ok || a == MsgAnswer::Yes) ? "是" : "否";
    std::fprintf(stderr, "%s: %s [%s%s]\n", message.title.c_str(), message.text.c_str(), ans,
                 assumeYes_ ? "" : "，用 --yes 确认");
  }
  return a;
}

}  // namespace rs
