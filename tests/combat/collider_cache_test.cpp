/*
 * Checks a cache that leads from a collider's object to its root in one table, and to the root
 * that can take damage in another. The tests build small object trees, register pairs with Add and
 * read them back through GetRoot and GetRootDamages, then look at what destruction, Clear and a
 * nested Context do to the entries. The last test stands apart and checks how ColliderEvent
 * records contacts.
 */
#include "combat/physics/collider_cache.h"

#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "support/world_fixture.h"

using engine::Object;

namespace {

class DamageHandler : public DamageReceiver {};
class SimpleDamage : public DamageReceiver {};
// Marks a root whose entries outlive Clear.
class EnemyModel : public ReusedBody {};

class ColliderCacheTest : public testing_support::WorldTest {
 protected:
  // Asks for the instance on every call, so it follows whichever Context is current.
  ColliderCache& cache() { return ColliderCache::Instance(); }
};

TEST_F(ColliderCacheTest, FirstRegistrationWinsInBothTables) {
  Object* enemy = Object::Create("enemy");
  enemy->AddComponent<DamageHandler>();
  enemy->AddComponent<SimpleDamage>();  // a second receiver adds no second entry
  Object* head = Object::Create("head", enemy);
  Object* other = Object::Create("other");
  cache().Add(head, enemy);
  // The same collider with another root is ignored: the answers stay with enemy and both sizes
  // stay at 1.
  cache().Add(head, other);
  EXPECT_EQ(cache().GetRoot(head), enemy);
  EXPECT_EQ(cache().GetRootDamages(head), enemy);
  EXPECT_EQ(cache().size(), 1u);
  EXPECT_EQ(cache().damageSize(), 1u);
}

TEST_F(ColliderCacheTest, UnknownCollidersAndRootsWithoutReceiversAnswerNull) {
  Object* cover = Object::Create("cover");
  Object* piece = Object::Create("piece", cover);
  cache().Add(piece, cover);
  EXPECT_EQ(cache().GetRoot(piece), cover);
  EXPECT_EQ(cache().GetRootDamages(piece), nullptr);
  EXPECT_EQ(cache().GetRoot(cover), nullptr);
  EXPECT_EQ(cache().GetRoot(nullptr), nullptr);
  // A null collider adds no entry, so the size stays at 1.
  cache().Add(nullptr, cover);
  EXPECT_EQ(cache().size(), 1u);
  // A destroyed root answers null.
  Object::Destroy(cover);
  Object* survivor = Object::Create("survivor");
  Object* arm = Object::Create("arm", survivor);
  cache().Add(arm, survivor);
  EXPECT_EQ(cache().GetRoot(piece), nullptr);
  EXPECT_EQ(cache().GetRoot(arm), survivor);
}

TEST_F(ColliderCacheTest, ClearKeepsReusedBodiesAndEntriesOfDestroyedRoots) {
  Object* enemy = Object::Create("enemy");
  enemy->AddComponent<EnemyModel>();
  enemy->AddComponent<DamageHandler>();
  Object* enemyHead = Object::Create("head", enemy);
  Object* player = Object::Create("Player");
  player->AddComponent<SimpleDamage>();
  Object* playerBody = Object::Create("body", player);
  Object* cover = Object::Create("cover");
  Object* coverPiece = Object::Create("piece", cover);
  Object* gone = Object::Create("gone");
  // The arm has no parent, so destroying gone leaves a living collider whose entry points to a
  // dead root.
  Object* goneArm = Object::Create("arm");
  cache().Add(enemyHead, enemy);
  cache().Add(playerBody, player);
  cache().Add(coverPiece, cover);
  cache().Add(goneArm, gone);
  Object::Destroy(gone);
  // Of the four entries, those of player and cover go, as their roots are alive and carry no
  // ReusedBody; 4 - 2 leaves 2.
  cache().Clear();
  EXPECT_EQ(cache().GetRoot(enemyHead), enemy);
  EXPECT_EQ(cache().GetRootDamages(enemyHead), enemy);
  EXPECT_EQ(cache().GetRoot(playerBody), nullptr);
  EXPECT_EQ(cache().GetRootDamages(playerBody), nullptr);
  EXPECT_EQ(cache().GetRoot(coverPiece), nullptr);
  EXPECT_EQ(cache().size(), 2u);  // the enemy's, and the one whose root is gone
  // A cleared collider can be registered again.
  cache().Add(coverPiece, player);
  // Since the first registration wins, this answer proves that Clear really removed the old entry
  // under cover.
  EXPECT_EQ(cache().GetRootDamages(coverPiece), player);
}

TEST_F(ColliderCacheTest, RaycastHitsFindTheirOwner) {
  Object* enemy = Object::Create("enemy");
  enemy->AddComponent<DamageHandler>();
  Object* head = Object::Create("head", enemy);
  head->transform().SetPosition({0, 0, 10});
  head->AddComponent<engine::SphereCollider>();
  // Registers the object that holds each collider, here head, because that is the object the ray
  // reports.
  for (auto* c : enemy->GetComponentsInChildren<engine::Collider>()) cache().Add(c->object(), enemy);
  engine::RaycastHit hit;
  // The sphere sits at z = 10 on the ray's path, well within its length of 100.
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 100));
  EXPECT_EQ(cache().GetRootDamages(hit.object()), enemy);
}

TEST_F(ColliderCacheTest, EachRunHasItsOwnCache) {
  Object* root = Object::Create("root");
  Object* part = Object::Create("part", root);
  cache().Add(part, root);
  {
    // While run is in scope it is the current Context, with an empty cache; leaving the block
    // brings the outer entries back.
    engine::Context run;
    EXPECT_EQ(ColliderCache::Instance().GetRoot(part), nullptr);
  }
  EXPECT_EQ(cache().GetRoot(part), root);
}

TEST(ColliderEventTest, RecordsTheLastContact) {
  ColliderEvent e;
  EXPECT_EQ(e.m_ColliderType, ColliderEvent::ColliderEventType::T_None);
  e.OnTriggerEnter();
  EXPECT_EQ(int(e.m_ColliderType), 1);
  e.OnCollisionExit();
  // The later contact overwrites the earlier one, so 1 becomes 6.
  EXPECT_EQ(int(e.m_ColliderType), 6);
}

}  // namespace
