#include <gtest/gtest.h>

#include <memory>

#include "app/game_context.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

namespace {

using R = GlobalEventRegistry;

struct Counts {
  size_t refresh, source, data;
  friend bool operator==(const Counts&, const Counts&) = default;
};

Counts Now() {
  return {R::ListenerCount(EventName::WEAPONUIREFRESH), R::ListenerCount(EventName::ITEMSOURCEOFGETOPEN),
          R::ListenerCount(EventName::PLAYERDATACHANGE)};
}

void Frame() { engine::World::Get().Step(1.0 / 60); }

// The shipped weapon canvas listens while it is shown: closing it ends its
// subscriptions, reopening it makes them once more (not once per opening),
// and a destroyed canvas leaves none behind.
TEST(EventSubscriptions, AScreenClosedAndReopenedListensOnceAndADestroyedOneNotAtAll) {
  engine::Log::SetEcho(false);
  app::GameContext game;
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  engine::Prefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
  const Counts before = Now();

  engine::Object* canvas = engine::Resources::Instantiate("menu/WeaponCanvas");
  ASSERT_NE(canvas, nullptr);
  Frame();
  const Counts shown = Now();
  EXPECT_GT(shown.refresh, before.refresh);
  EXPECT_GT(shown.source, before.source);
  EXPECT_GT(shown.data, before.data);

  canvas->SetActive(false);
  Frame();
  const Counts hidden = Now();  // what the canvas keeps while hidden (made on waking)
  EXPECT_LT(hidden.refresh, shown.refresh);
  EXPECT_LT(hidden.source, shown.source);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    canvas->SetActive(true);
    Frame();
    EXPECT_EQ(Now(), shown);
    R::Send(EventName::WEAPONUIREFRESH);  // heard by the shown canvas, once per listener
    Frame();
    canvas->SetActive(false);
    Frame();
    EXPECT_EQ(Now(), hidden);
  }

  engine::Object::Destroy(canvas);
  Frame();
  EXPECT_EQ(Now(), before);
  R::Send(EventName::WEAPONUIREFRESH);  // nobody of the canvas is left to hear it
  R::Send(EventName::ITEMSOURCEOFGETOPEN, 401);
}

}  // namespace
