/*
 * Stores each key's last press and release as frame numbers in a context slot, so a query is a
 * comparison with the world's current frame and nothing is cleared between frames. Writers create
 * a missing record through Key, while queries use Find, which adds nothing and reads an unseen key
 * as up.
 */
#include "engine/input.h"

#include <cstdint>
#include <map>

#include "engine/context.h"
#include "engine/world.h"

namespace engine {
namespace {

struct KeyState {
  int64_t downFrame = -1;
  int64_t upFrame = -1;
  bool held = false;
};

struct KeyboardState {
  std::map<std::string, KeyState, std::less<>> keys;
};

KeyState& Key(std::string_view key) {
  auto& keys = Slot<KeyboardState>().keys;
  auto it = keys.find(key);
  if (it == keys.end()) it = keys.emplace(std::string(key), KeyState{}).first;
  return it->second;
}

const KeyState* Find(std::string_view key) {
  auto* state = Context::Current().Find<KeyboardState>();
  if (!state) return nullptr;
  auto it = state->keys.find(key);
  return it == state->keys.end() ? nullptr : &it->second;
}

}  // namespace

void Keyboard::Press(std::string_view key) {
  KeyState& k = Key(key);
  // Stamped one frame ahead: a press reported at frame 7 stores 8, and GetKeyDown answers true
  // when the count reaches 8.
  k.downFrame = World::Get().frameCount() + 1;
  k.held = true;
}

void Keyboard::Release(std::string_view key) {
  KeyState& k = Key(key);
  k.upFrame = World::Get().frameCount() + 1;
  k.held = false;
}

bool Keyboard::GetKeyDown(std::string_view key) {
  const KeyState* k = Find(key);
  return k && k->downFrame == World::Get().frameCount();
}

bool Keyboard::GetKeyUp(std::string_view key) {
  const KeyState* k = Find(key);
  return k && k->upFrame == World::Get().frameCount();
}

bool Keyboard::GetKey(std::string_view key) {
  const KeyState* k = Find(key);
  return k && k->held;
}

}  // namespace engine
