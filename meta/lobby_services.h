#pragma once
// What the lobby's daily start asks of the server-published activities and
// the tutorial's lock on an interface. The game installs both in its context
// (engine::Context::Install); with none installed a stand-in answers: no
// activities (a request finds no list, answered in a later frame, and nothing
// is stored to restore) and no lock.
#include <functional>

namespace meta {

class ServerActivities {
 public:
  virtual ~ServerActivities() = default;
  // Asks the game server for today's activity list. `done` runs once, on the
  // main thread in a later frame: true when a reply was read and its
  // activities opened, false when there was no reply, it reported failure or
  // it did not read as an activity list.
  virtual void RequestList(std::function<void(bool opened)> done) = 0;
  // Restores the open activities from stored preferences.
  virtual void ReadLocal() = 0;
};

// LevelLockManager.GetInterfaceIsLock: while the tutorial switch is on, an
// interface is locked when the `unlock_UI` of the current tutorial step is
// below the interface's id.
class TutorialLock {
 public:
  virtual ~TutorialLock() = default;
  virtual bool GetInterfaceIsLock(int interfaceType) = 0;
};

// The current context's services: the installed ones, else the stand-ins.
ServerActivities& Activities();
TutorialLock& Tutorial();

}  // namespace meta
