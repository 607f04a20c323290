/*
 * Turns terminal stop and continue signals into the game's focus and pause messages. The handlers
 * just raise atomic flags; Poll acts on them between frames, outside signal context. Until Started
 * has run, nothing is sent to the world.
 */
#include "app/platform_focus.h"

#include <signal.h>

#include <atomic>

#include "engine/world.h"

namespace app {

namespace {

std::atomic<bool> stopAsked{false};
std::atomic<bool> continued{false};

void OnStop(int) { stopAsked = true; }
void OnContinue(int) { continued = true; }

void Take(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

PlatformFocus::PlatformFocus() {
  stopAsked = false;
  continued = false;
  Take(SIGTSTP, OnStop);
  Take(SIGCONT, OnContinue);
}

PlatformFocus::~PlatformFocus() {
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
}

void PlatformFocus::Started(engine::World& world) {
  if (started_) return;
  started_ = true;
  world.SendFocus(true);
}

void PlatformFocus::Poll(engine::World& world) {
  if (stopAsked.exchange(false)) {
    if (started_) {
      world.SendFocus(false);
      world.SendPause(true);
    }
    // Drops an older continue before stopping, so the check below answers the SIGCONT that ends
    // this stop.
    continued = false;
    raise(SIGSTOP);
  }
  if (continued.exchange(false) && started_) {
    world.SendPause(false);
    world.SendFocus(true);
  }
}

}  // namespace app
