#pragma once
// What the running program hands to every screen: the workspace, the geometry
// core, the message boxes, the desktop and the drawing session.
#include <functional>
#include <memory>
#include <string>

#include "core/mxk.h"
#include "drawing/cad.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "project/workspace.h"

class QWidget;

namespace rs {

// Message boxes with the exact text, title, icon and buttons.
class QtMessages : public Messages {
 public:
  MsgAnswer Show(const Message& message) override;
};

// Opens folders and files with the desktop's default program.
class QtDesktop : public Desktop {
 public:
  bool OpenFolder(const std::filesystem::path& folder) override;
  bool OpenFile(const std::filesystem::path& file) override;
};

struct AppContext {
  // Tests pass recording messages and desktop; the program the Qt ones.
  AppContext(std::unique_ptr<Messages> messages, std::unique_ptr<Desktop> desktop)
      : msgs(std::move(messages)), desktop(std::move(desktop)), mxk(ws, *msgs) {}
  Workspace ws;
  std::unique_ptr<Messages> msgs;
  std::unique_ptr<Desktop> desktop;
  Mxk mxk;
  // The drawing session: the document the drawing window shows and every
  // screen draws into through rs::Cad.
  DrawingSession drawing;
  Messages& messages() { return *msgs; }
};

// The question of an editor that closes ("是否保存修改后的…？", Yes/No): Yes
// saves, No discards, and any other answer (Esc, the close button) keeps the
// editor open. True when the editor may close.
bool ConfirmCloseWithSave(Messages& msgs, const std::string& question, const std::function<bool()>& save);

}  // namespace rs
