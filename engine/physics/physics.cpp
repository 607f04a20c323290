/*
 * Answers ray, sphere-sweep and overlap queries against the enabled colliders, and moves
 * rigidbodies without any collision response. Bullet holds the shapes and does the sweeps and
 * contact tests; rays go through a separate box tree and closed-form intersection code instead.
 * Enabling a collider gives it a body in both structures, and disabling it takes the body out of
 * both. Moves are picked up lazily: a query first syncs the bodies of moved objects, and a ray
 * query also takes in changed layers. Each added collider gets a rising order number, which
 * settles ties and sorts results so that answers do not depend on tree layout.
 */
#include "engine/physics/physics.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/systems.h"
#include "engine/world.h"

namespace engine {
namespace {

btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
// Keeps shape sizes usable: zero, negative, NaN and infinite values all become 1e-4, so that no
// shape is built with an empty or undefined extent.
float Positive(float v) { return std::isfinite(v) && v > 1e-4f ? v : 1e-4f; }

// The range test comes first because shifting by a negative count or by 32 or more is undefined. A
// layer outside 0 to 31 matches no mask, not even one with all bits set.
bool LayerIn(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u); }
// An out-of-range layer gives no bits, so rays skip its leaf whatever their mask, in agreement
// with LayerIn.
uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

// Clamps a query's length; false when the query cannot hit anything.
bool QueryLength(glm::vec3 direction, float maxDistance, glm::vec3* unit, float* length) {
  const float len = glm::length(direction);
  // A direction of zero or non-finite length cannot be normalised. An infinite maxDistance passes
  // here and is cut to kMaxRayLength below; a zero one is allowed.
  if (!std::isfinite(len) || len < 1e-12f || std::isnan(maxDistance) || maxDistance < 0) return false;
  *unit = direction / len;
  *length = std::min(maxDistance, Physics::kMaxRayLength);
  return true;
}

}  // namespace

// A tree of boxes kept in one array, for rays: each leaf holds one body's
// box widened by a margin, so that small moves leave the tree as it is, and
// its layer's bit; a node holds the bits of the leaves below it, so that a
// ray skips what its mask leaves out.
class RayTree {
 public:
  struct Box {
    btVector3 min, max;
  };

  // Answers the body's leaf.
  int Insert(const int body, const Box& box, uint32_t layers) {
    ++inserts_;
    const int leaf = NewNode();
    nodes_[leaf].box = Widened(box);
    nodes_[leaf].body = body;
    nodes_[leaf].layers = layers;
    InsertLeaf(leaf);
    return leaf;
  }
  // The body's layer bits now.
  void SetLayers(int leaf, uint32_t layers) {
    if (nodes_[leaf].layers == layers) return;
    nodes_[leaf].layers = layers;
    // Each ancestor is recomputed from both children rather than having the new bit added, so that
    // the old layer's bit goes away once no other leaf below holds it.
    for (int n = nodes_[leaf].parent; n >= 0; n = nodes_[n].parent)
      nodes_[n].layers = nodes_[nodes_[n].left].layers | nodes_[nodes_[n].right].layers;
  }
  void Remove(int leaf) {
    // Unlinking reads the leaf's parent, so it has to come before the slot is handed back for
    // reuse.
    RemoveLeaf(leaf);
    Free(leaf);
  }
  // The body's box now; answers its leaf.
  int Update(int leaf, const Box& box) {
    const Box& held = nodes_[leaf].box;
    // While the new box still fits in the widened one the tree is left alone. With the 0.05
    // margin, a body that shifts 0.03 along x keeps its place and one that shifts 0.06 is put in
    // again. A box that shrinks also stays, which costs some extra visits but loses no hit.
    if (held.min.x() <= box.min.x() && held.min.y() <= box.min.y() && held.min.z() <= box.min.z() &&
        held.max.x() >= box.max.x() && held.max.y() >= box.max.y() && held.max.z() >= box.max.z())
      return leaf;
    RemoveLeaf(leaf);
    nodes_[leaf].box = Widened(box);
    InsertLeaf(leaf);
    ++inserts_;
    return leaf;
  }

  // Leaves put in one by one make a poorer tree than one built over them all:
  // once as many went in as the last build held, the tree is built anew, its
  // nodes in the order a ray walks them. moved(body, leaf) tells each body
  // its new leaf.
  template <class Moved>
  void Rebalance(Moved&& moved) {
    // Re-insertions by Update count too. A tree built over 1000 leaves is rebuilt after 1000
    // insertions, one built over 10 only after 64, so the cost of a build is spread over many
    // insertions.
    if (inserts_ < std::max<size_t>(64, built_)) return;
    std::vector<Node> leaves;
    if (root_ >= 0) {
      // Leaves are gathered from the root and not by scanning nodes_, because a freed leaf slot
      // keeps its old contents and would look like a live leaf.
      std::vector<int> todo{root_};
      while (!todo.empty()) {
        const int n = todo.back();
        todo.pop_back();
        if (nodes_[n].left < 0) {
          leaves.push_back(nodes_[n]);
        } else {
          todo.push_back(nodes_[n].left);
          todo.push_back(nodes_[n].right);
        }
      }
    }
    // From here all old node indices are void. The build works from the copies in leaves, whose
    // boxes are already widened and are not widened again.
    nodes_.clear();
    free_.clear();
    // A binary tree over n leaves has n - 1 inner nodes, so 5 leaves need 9 slots.
    nodes_.reserve(leaves.empty() ? 0 : 2 * leaves.size() - 1);
    root_ = leaves.empty() ? -1 : Build(leaves, 0, leaves.size(), -1);
    for (size_t n = 0; n < nodes_.size(); ++n)
      if (nodes_[n].left < 0) moved(nodes_[n].body, static_cast<int>(n));
    built_ = leaves.size();
    inserts_ = 0;
  }

  // Calls visit(body, limit) for each leaf with a layer in `mask` whose box
  // the ray (unit direction) meets within limit; visit may lower the limit.
  // The nearer child is walked first, so that the limit falls early.
  template <class Visit>
  void Ray(const btVector3& from, const btVector3& dir, btScalar length, uint32_t mask, Visit&& visit) const {
    if (root_ < 0) return;
    Slab ray;
    for (int i = 0; i < 3; ++i) {
      // A zero component gets a huge finite inverse, since infinity times zero would be NaN. A
      // start outside that slab then yields a range far beyond the limit or far behind the start,
      // and a start inside it yields one that does not constrain the ray.
      ray.inv[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      ray.at[i] = from[i] * ray.inv[i];
      ray.far[i] = ray.inv[i] < 0;
    }
    btScalar limit = length;
    struct Entry {
      int node;
      btScalar enter;
    };
    Entry stack[128];
    std::vector<Entry> more;
    int top = 0;
    const auto push = [&](const Entry& e) {
      if (top < 128) stack[top++] = e;
      else more.push_back(e);
    };
    btScalar enter;
    if ((nodes_[root_].layers & mask) && Meets(nodes_[root_].box, ray, limit, &enter)) push({root_, enter});
    while (top > 0 || !more.empty()) {
      Entry e;
      // Entries spill into more only when the array is full, and they are taken back first. The
      // array is not popped meanwhile, so the two together still act as one last-in, first-out
      // stack.
      if (!more.empty()) {
        e = more.back();
        more.pop_back();
      } else {
        e = stack[--top];
      }
      if (e.enter > limit) continue;  // met when pushed, beyond the limit now
      const Node& node = nodes_[e.node];
      if (node.left < 0) {
        // visit gets limit by reference; once it lowers it, entries already on the stack that
        // start further away are dropped when popped.
        visit(node.body, limit);
        continue;
      }
      Entry near{-1, 0}, far{-1, 0};
      for (int child : {node.left, node.right}) {
        const Node& c = nodes_[child];
        if (!(c.layers & mask) || !Meets(c.box, ray, limit, &enter)) continue;
        if (near.node < 0) {
          near = {child, enter};
        } else if (enter < near.enter) {
          far = near;
          near = {child, enter};
        } else {
          far = {child, enter};
        }
      }
      // The farther child goes on first and so lies beneath the nearer one, whose whole subtree is
      // finished before it.
      if (far.node >= 0) push(far);
      if (near.node >= 0) push(near);
    }
  }

 private:
  // Links are indices into nodes_, with -1 for none. A negative left marks a leaf, which has a
  // body; an inner node has both children, and Refit and SetLayers rely on that when they read
  // them unchecked.
  struct Node {
    Box box;
    int parent = -1, left = -1, right = -1;
    int body = -1;
    uint32_t layers = 0;
  };
  // The slack a body may move in before its leaf is re-inserted. A larger value means fewer
  // re-insertions but more rays meeting boxes whose body they miss.
  static constexpr btScalar kMargin = 0.05f;

  static Box Widened(const Box& b) {
    const btVector3 m(kMargin, kMargin, kMargin);
    return {b.min - m, b.max + m};
  }
  static Box Merge(const Box& a, const Box& b) {
    btVector3 lo = a.min, hi = a.max;
    lo.setMin(b.min);
    hi.setMax(b.max);
    return {lo, hi};
  }
  static btScalar Proximity(const Box& a, const Box& b) {
    // Compares doubled centres by the sum of the axis differences. Boxes spanning 0 to 2 and 4 to
    // 6 on x give |2 - 10| = 8 for centres 4 apart; the factor of two does not matter, as results
    // are only compared with each other.
    const btVector3 d = (a.min + a.max) - (b.min + b.max);
    return std::fabs(d.x()) + std::fabs(d.y()) + std::fabs(d.z());
  }
  // A ray as the slab test wants it: the inverse direction, the start scaled
  // by it, and per axis whether the far side is the box's minimum.
  struct Slab {
    btScalar inv[3], at[3];
    bool far[3];
  };
  // Whether the ray meets the box within limit, and where it enters it.
  static bool Meets(const Box& b, const Slab& r, btScalar limit, btScalar* enter) {
    const btVector3* sides[2] = {&b.min, &b.max};
    // The range starts at 0, so boxes wholly behind the start are missed and a start inside a box
    // enters at 0. For a slab from 2 to 4 and a ray from 6 going down the axis, inv is -1 and at
    // is -6; the maximum is the near side, giving t0 = 2 and t1 = 4.
    btScalar lo = 0, hi = limit;
    for (int i = 0; i < 3; ++i) {
      const btScalar t0 = (*sides[r.far[i]])[i] * r.inv[i] - r.at[i];
      const btScalar t1 = (*sides[!r.far[i]])[i] * r.inv[i] - r.at[i];
      lo = std::max(lo, t0);
      hi = std::min(hi, t1);
    }
    *enter = lo;
    return lo <= hi;
  }
  int NewNode() {
    if (!free_.empty()) {
      const int n = free_.back();
      free_.pop_back();
      // A reused slot still holds its former links, body and layers, so it is reset.
      nodes_[n] = Node{};
      return n;
    }
    // Growing the array may move it, which ends the life of references to nodes; callers that go
    // on using nodes after this call do so by index.
    nodes_.emplace_back();
    return static_cast<int>(nodes_.size()) - 1;
  }
  void Free(int n) { free_.push_back(n); }
  void Refit(int n) {
    // Boxes and layer bits are rebuilt up to the root. The starting node must be an inner one with
    // both links set, since its children are read at once.
    while (n >= 0) {
      Node& node = nodes_[n];
      node.box = Merge(nodes_[node.left].box, nodes_[node.right].box);
      node.layers = nodes_[node.left].layers | nodes_[node.right].layers;
      n = node.parent;
    }
  }
  void InsertLeaf(int leaf) {
    nodes_[leaf].left = nodes_[leaf].right = -1;
    if (root_ < 0) {
      root_ = leaf;
      nodes_[leaf].parent = -1;
      return;
    }
    int at = root_;
    const Box box = nodes_[leaf].box;
    // Goes down to the leaf reached by picking the closer child each time. That leaf and the new
    // one then become the children of a fresh node standing where the old leaf stood.
    while (nodes_[at].left >= 0) {
      const int l = nodes_[at].left, r = nodes_[at].right;
      at = Proximity(box, nodes_[l].box) < Proximity(box, nodes_[r].box) ? l : r;
    }
    const int parent = NewNode();
    const int up = nodes_[at].parent;
    nodes_[parent].parent = up;
    nodes_[parent].left = at;
    nodes_[parent].right = leaf;
    nodes_[at].parent = parent;
    nodes_[leaf].parent = parent;
    if (up < 0) {
      root_ = parent;
    } else if (nodes_[up].left == at) {
      nodes_[up].left = parent;
    } else {
      nodes_[up].right = parent;
    }
    Refit(parent);
  }
  void RemoveLeaf(int leaf) {
    // A lone leaf has no parent or sibling to relink; the tree just becomes empty.
    if (leaf == root_) {
      root_ = -1;
      return;
    }
    // The sibling moves up into the parent's place and the parent's slot is freed. The leaf's own
    // slot stays taken: Update puts the same index back in, while Remove frees it afterwards.
    const int parent = nodes_[leaf].parent;
    const int sibling = nodes_[parent].left == leaf ? nodes_[parent].right : nodes_[parent].left;
    const int up = nodes_[parent].parent;
    nodes_[sibling].parent = up;
    if (up < 0) {
      root_ = sibling;
    } else {
      if (nodes_[up].left == parent) nodes_[up].left = sibling;
      else nodes_[up].right = sibling;
      Refit(up);
    }
    Free(parent);
  }

  // Builds the subtree over leaves [from, to), split at the middle of the
  // longest side of their centres.
  int Build(std::vector<Node>& leaves, size_t from, size_t to, int parent) {
    // The node takes its index before its children are built, so a parent comes before its subtree
    // and the left child directly follows it. That is the depth-first layout which keeps walked
    // nodes close together.
    const int n = static_cast<int>(nodes_.size());
    if (to - from == 1) {
      nodes_.push_back(leaves[from]);
      nodes_[n].parent = parent;
      nodes_[n].left = nodes_[n].right = -1;
      return n;
    }
    nodes_.emplace_back();
    btVector3 lo = leaves[from].box.min + leaves[from].box.max, hi = lo;
    for (size_t i = from + 1; i < to; ++i) {
      const btVector3 c = leaves[i].box.min + leaves[i].box.max;
      lo.setMin(c);
      hi.setMax(c);
    }
    const int axis = (hi - lo).maxAxis();
    // The cut is by count, not by distance: 5 leaves split into 2 and 3 even when all centres
    // coincide. Neither half is empty, so the recursion ends, with a depth of about the base-2
    // logarithm of the leaf count.
    const size_t mid = from + (to - from) / 2;
    std::nth_element(leaves.begin() + static_cast<std::ptrdiff_t>(from), leaves.begin() + static_cast<std::ptrdiff_t>(mid),
                     leaves.begin() + static_cast<std::ptrdiff_t>(to), [axis](const Node& a, const Node& b) {
                       return a.box.min[axis] + a.box.max[axis] < b.box.min[axis] + b.box.max[axis];
                     });
    const int left = Build(leaves, from, mid, n);
    const int right = Build(leaves, mid, to, n);
    nodes_[n].parent = parent;
    nodes_[n].left = left;
    nodes_[n].right = right;
    nodes_[n].box = Merge(nodes_[left].box, nodes_[right].box);
    nodes_[n].layers = nodes_[left].layers | nodes_[right].layers;
    return n;
  }

  std::vector<Node> nodes_;
  std::vector<int> free_;
  int root_ = -1;
  size_t inserts_ = 0;  // since the last build
  size_t built_ = 0;    // leaves at the last build
};

// The collision world of one context.
class PhysicsWorld {
 public:
  // Held through a unique_ptr, because Bullet keeps the address of object and the object's user
  // pointer leads back to the Body; neither may move when bodies_ grows.
  struct Body {
    Collider* collider = nullptr;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    // World-space sizes whose meaning depends on the shape: the radius in each component for a
    // sphere, half extents for a box, and radius, core length and axis index for a capsule.
    // RayEnters reads them the same way.
    glm::vec3 dims{-1, -1, -1};
    // NaN compares unequal to everything, itself included, so the first UpdateBody cannot take its
    // early way out.
    glm::vec3 lastPos{NAN, NAN, NAN};
    glm::quat lastRot{0, 0, 0, 0};
    bool active = false;
    int id = -1;
    int leaf = -1;  // in the ray tree
  };

  // Only queries read the broad phase: no overlapping pairs are kept or sought.
  PhysicsWorld() : broadphase_(&noPairs_), dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
    // With collision deferred, Bullet does not look for overlaps each time a box is added or
    // moved, work that would be wasted as pairs are not kept.
    broadphase_.m_deferedcollide = true;
  }
  ~PhysicsWorld() {
    for (auto& b : bodies_) {
      if (!b) continue;
      // bodies_ is declared after world_ and so is destroyed first. Objects still listed in world_
      // would then be touched by Bullet's destructor after their memory is gone.
      if (b->active) world_.removeCollisionObject(&b->object);
    }
  }

  void Add(Collider* c) {
    if (c->body_ >= 0) return;
    int id;
    if (!free_.empty()) {
      id = free_.back();
      free_.pop_back();
    } else {
      id = static_cast<int>(bodies_.size());
      bodies_.emplace_back();
    }
    bodies_[id] = std::make_unique<Body>();
    Body& b = *bodies_[id];
    b.collider = c;
    b.id = id;
    b.object.setUserPointer(&b);
    c->body_ = id;
    // Orders only grow, so a collider that is disabled and enabled again comes after those that
    // stayed enabled.
    c->order_ = ++nextOrder_;
    // Watching makes the object report moves and layer changes, and Remove gives the watch back.
    // The two must stay paired, as the transform counts its watchers.
    c->transform().Watch();
    // The shape and place must be set before the body joins either structure, since both compute
    // its box from them. With active false and leaf at -1, this call touches neither.
    UpdateBody(b);
    world_.addCollisionObject(&b.object);
    b.active = true;
    b.leaf = rays_.Insert(id, BoxOf(b), LayerBit(c->object()->layer()));
    ++activeCount_;
  }

  void Remove(Collider* c) {
    // Ids that are out of range or point to an empty slot are ignored, so removing a collider
    // twice does nothing.
    if (c->body_ < 0 || c->body_ >= static_cast<int>(bodies_.size()) || !bodies_[c->body_]) return;
    Body& b = *bodies_[c->body_];
    if (b.active) {
      world_.removeCollisionObject(&b.object);
      --activeCount_;
    }
    if (b.leaf >= 0) rays_.Remove(b.leaf);
    c->transform().Unwatch();
    // The body is destroyed only after the collision world and the ray tree have let go of it;
    // after this its id may be given to another collider.
    bodies_[c->body_].reset();
    free_.push_back(c->body_);
    c->body_ = -1;
  }

  void ShapeChanged(Collider* c) {
    if (c->body_ < 0 || !bodies_[c->body_]) return;
    Body& b = *bodies_[c->body_];
    // No computed size is negative, so this matches none of them and UpdateBody must build a new
    // shape.
    b.dims = glm::vec3(-1);
    UpdateBody(b);
  }

  HandleList<Rigidbody> rigidbodies;

  // Brings the bodies of the objects that moved since the last sync to their
  // colliders' current places, at most once per frame and fixed step unless
  // forced.
  void Sync(bool force) {
    World& world = World::Get();
    const int64_t frame = world.frameCount();
    // A second query in the same frame returns here unless a fixed step has run since or resync_
    // has reset the frame. Moves made between two such queries wait for a later sync or for
    // Physics::SyncTransforms.
    if (!force && frame == syncedFrame_ && fixedSteps_ == syncedSteps_) return;
    syncedFrame_ = frame;
    syncedSteps_ = fixedSteps_;
    world.TakeMovedObjects(moved_);
    for (const Handle<Object>& h : moved_) {
      Object* o = h.get();
      // Taking the mark also re-arms it, so that the object's next move queues it again. Handles
      // to objects that are gone, or whose mark is already taken, are passed over.
      if (!o || !o->transform().TakeMoved()) continue;
      for (const auto& comp : o->components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->body_ < 0 || c->body_ >= static_cast<int>(bodies_.size())) continue;
        Body* b = bodies_[c->body_].get();
        // The slot must still belong to this very collider; an id alone could be left from
        // elsewhere and name another collider's body.
        if (b && b->collider == c && b->active) UpdateBody(*b);
      }
    }
    moved_.clear();
  }

  btCollisionWorld& world() { return world_; }
  // Calls visit(body, limit) for the bodies whose boxes the ray meets.
  template <class Visit>
  // `mask` may leave out bodies of other layers.
  void RayTest(const btVector3& from, const btVector3& dir, btScalar length, uint32_t mask, Visit&& visit) {
    // Layers come first so that the walk prunes by current bits. The rebuild then has to finish,
    // and hand out new leaf indices, before the walk starts.
    TakeLayers();
    rays_.Rebalance([this](int id, int leaf) { bodies_[id]->leaf = leaf; });
    rays_.Ray(from, dir, length, mask, [&](int id, btScalar& limit) { visit(*bodies_[id], limit); });
  }
  size_t activeCount() const { return activeCount_; }
  glm::vec3 gravity{0, -9.81f, 0};

 private:
  void FixedStep() {
    const float dt = static_cast<float>(World::Get().fixedDeltaTime());
    for (auto& h : rigidbodies.snapshot())
      if (Rigidbody* r = h.get(); r && r->isActiveAndEnabled()) r->Integrate(dt, gravity);
    // Integrate moves only transforms. The raised count lets the next query sync the bodies even
    // within the same frame.
    ++fixedSteps_;
  }

  // The ray tree learns the layers objects changed to, whenever a query comes.
  void TakeLayers() {
    World& world = World::Get();
    // Skips the work when no layer changed. Sweeps and overlaps do not need this step, as Accepts
    // reads the layer from the object itself.
    if (!world.anyRelayered()) return;
    world.TakeRelayeredObjects(relayered_);
    for (const Handle<Object>& h : relayered_) {
      Object* o = h.get();
      if (!o) continue;
      for (const auto& comp : o->components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->body_ < 0 || c->body_ >= static_cast<int>(bodies_.size())) continue;
        Body* b = bodies_[c->body_].get();
        if (b && b->collider == c && b->leaf >= 0) rays_.SetLayers(b->leaf, LayerBit(o->layer()));
      }
    }
    relayered_.clear();
  }

  static RayTree::Box BoxOf(const Body& b) {
    RayTree::Box box;
    b.shape->getAabb(b.object.getWorldTransform(), box.min, box.max);
    return box;
  }

  void UpdateBody(Body& b) {
    Collider* c = b.collider;
    Transform& t = c->transform();
    const glm::vec3 scale = t.lossyScale();
    glm::vec3 dims;
    switch (c->shape()) {
      case Collider::Shape::Sphere: {
        // A sphere stays a sphere under uneven scale by using the largest absolute factor: radius
        // 0.5 under scale (1, -3, 2) becomes 1.5.
        const float s = std::max(std::fabs(scale.x), MaxAbs(scale.y, scale.z));
        dims = glm::vec3(Positive(static_cast<SphereCollider*>(c)->radius() * s));
        break;
      }
      case Collider::Shape::Box:
        // Bullet wants half extents, and mirrored scale must not make them negative: size (2, 1,
        // 1) under scale (1, 2, -1) gives (1, 1, 0.5).
        dims = glm::abs(static_cast<BoxCollider*>(c)->size() * scale) * 0.5f;
        dims = glm::vec3(Positive(dims.x), Positive(dims.y), Positive(dims.z));
        break;
      case Collider::Shape::Capsule: {
        auto* cap = static_cast<CapsuleCollider*>(c);
        const int axis = cap->direction();
        const float along = std::fabs(scale[axis]);
        // The remainder wraps to the two axes across the capsule; for axis 2 these are 0 and 1.
        const float across = MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = Positive(cap->radius() * across);
        // Bullet's capsule height leaves out the round ends. Height 2 with radius 0.5 gives a core
        // of 1, and height 0.8 with the same radius gives 0, which is a sphere.
        const float h = std::max(0.0f, cap->height() * along - 2 * r);
        dims = glm::vec3(r, h, static_cast<float>(axis));
        break;
      }
    }
    if (dims != b.dims || !b.shape) {
      b.dims = dims;
      switch (c->shape()) {
        case Collider::Shape::Sphere: b.shape = std::make_unique<btSphereShape>(dims.x); break;
        case Collider::Shape::Box: b.shape = std::make_unique<btBoxShape>(ToBt(dims)); break;
        case Collider::Shape::Capsule:
          if (dims.z == 0) b.shape = std::make_unique<btCapsuleShapeX>(dims.x, dims.y);
          else if (dims.z == 2) b.shape = std::make_unique<btCapsuleShapeZ>(dims.x, dims.y);
          else b.shape = std::make_unique<btCapsuleShape>(dims.x, dims.y);
          break;
      }
      b.object.setCollisionShape(b.shape.get());
      // A new shape changes the boxes even when the body has not moved, so the place is spoiled to
      // get past the comparison below.
      b.lastPos = glm::vec3(NAN);
    }
    const glm::mat4 m = t.localToWorld();
    const glm::vec3 pos = glm::vec3(m * glm::vec4(c->center(), 1));
    const glm::quat rot = t.rotation();
    if (pos == b.lastPos && rot == b.lastRot) return;
    b.lastPos = pos;
    b.lastRot = rot;
    b.object.setWorldTransform(btTransform(btQuaternion(rot.x, rot.y, rot.z, rot.w), ToBt(pos)));
    if (b.active) world_.updateSingleAabb(&b.object);
    // Has to follow setWorldTransform, as BoxOf reads the object's new place. Add calls in with no
    // leaf yet and inserts one itself.
    if (b.leaf >= 0) b.leaf = rays_.Update(b.leaf, BoxOf(b));
  }

  // The order of these members matters: each is built before the ones that keep a pointer to it,
  // and destroyed after them.
  btNullPairCache noPairs_;
  btDbvtBroadphase broadphase_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btCollisionWorld world_;
  std::vector<std::unique_ptr<Body>> bodies_;
  std::vector<int> free_;
  RayTree rays_;
  std::vector<Handle<Object>> moved_, relayered_;
  uint64_t nextOrder_ = 0;
  size_t activeCount_ = 0;
  // -1 means nothing has been synced, so the next query does the sync.
  int64_t syncedFrame_ = -1;
  uint64_t fixedSteps_ = 0, syncedSteps_ = 0;
  // The two services call back into this object and are declared last, so they are destroyed
  // before the state they use.
  FrameService service_{FramePhase::FixedStep, system_order::kPhysics, [this] { FixedStep(); }};
  // Agents and tweens moved objects: the next query takes the new places.
  FrameService resync_{FramePhase::Update, system_order::kPhysicsResync, [this] { syncedFrame_ = -1; }};
};

namespace {

// Raycasts, sweeps and overlaps get the world here so that the bodies are in place first. Gravity
// and the collider count do not depend on places and read the slot directly.
PhysicsWorld& CurrentWorld() {
  auto& w = Slot<PhysicsWorld>();
  w.Sync(false);
  return w;
}

const PhysicsWorld::Body* BodyOf(const btCollisionObject* o) {
  return static_cast<const PhysicsWorld::Body*>(o->getUserPointer());
}

bool Accepts(const btBroadphaseProxy* proxy, uint32_t mask) {
  // Bullet asks this per box before any exact test, so a body of another layer costs no shape
  // work. It replaces Bullet's own group and mask check.
  const auto* body = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  return body && body->collider && LayerIn(mask, body->collider->object()->layer());
}

// Where a ray (unit direction) enters a body's shape: the distance and the
// outward normal in world space. A ray starting inside the shape does not hit
// it (a shot leaves its shooter's own body).
bool RayEnters(const PhysicsWorld::Body& b, const btVector3& from, const btVector3& dir, btScalar length,
               btScalar* t, btVector3* normal) {
  const btTransform& place = b.object.getWorldTransform();
  // Works in the body's own frame, where shapes are centred and aligned to the axes. The transform
  // has no scale, as that is already in dims, so distances found here hold in world space too.
  const btVector3 o = place.invXform(from);
  const btVector3 d = dir * place.getBasis();  // the basis transposed, times dir
  const glm::vec3& dims = b.dims;
  switch (b.collider->shape()) {
    case Collider::Shape::Sphere: {
      const btScalar r = dims.x;
      const btScalar bq = o.dot(d), c = o.length2() - r * r;
      // Solves t*t + 2*bq*t + c = 0 for the distance. A negative c is a start inside; a positive c
      // with bq positive is a start outside that is heading away. A start exactly on the surface
      // hits at 0.
      if (c < 0 || (c > 0 && bq > 0)) return false;
      const btScalar disc = bq * bq - c;
      if (disc < 0) return false;
      // The smaller root is the entry. From 5 in front of the centre, heading at it, with radius
      // 1: bq = -5, c = 24, disc = 1, so the hit is at 4.
      const btScalar hit = std::max<btScalar>(0, -bq - std::sqrt(disc));
      if (hit > length) return false;
      *t = hit;
      *normal = place.getBasis() * (o + d * hit) / r;
      return true;
    }
    case Collider::Shape::Box: {
      // far starts at the ray's length, so the near > far test also rejects boxes beyond its end.
      // axis records the face entered last and stays -1 until one is entered ahead of the start.
      btScalar near = 0, far = length;
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        const btScalar e = dims[i];
        // A ray running along this slab does not cross its sides, and dividing by its component
        // would be useless; it just has to start between them.
        if (std::fabs(d[i]) < 1e-12f) {
          if (o[i] < -e || o[i] > e) return false;
          continue;
        }
        btScalar t0 = (-e - o[i]) / d[i], t1 = (e - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > near) {
          near = t0;
          axis = i;
        }
        far = std::min(far, t1);
        if (near > far) return false;
      }
      if (axis < 0) return false;  // starts inside
      btVector3 n(0, 0, 0);
      // The entered face looks back along the ray, so its normal has the opposite sign to the
      // direction on that axis.
      n[axis] = d[axis] > 0 ? -1 : 1;
      *t = near;
      *normal = place.getBasis() * n;
      return true;
    }
    case Collider::Shape::Capsule: {
      const int axis = static_cast<int>(dims.z);
      const btScalar r = dims.x, h = dims.y * btScalar(0.5);
      auto along = [&](const btVector3& v) { return v[axis]; };
      // Distance of the start from the core segment: inside, no hit.
      btVector3 core(0, 0, 0);
      // Clamping onto the segment gives the core point nearest to the start. This one test covers
      // the side and both caps.
      core[axis] = std::clamp<btScalar>(along(o), -h, h);
      if ((o - core).length2() < r * r) return false;
      btScalar best = std::numeric_limits<btScalar>::infinity();
      btVector3 bestNormal;
      // The side: the infinite cylinder, within the segment's span.
      btVector3 op = o, dp = d;
      op[axis] = 0;
      dp[axis] = 0;
      const btScalar qa = dp.length2();
      // A ray along the capsule's axis does not cross the side, and qa would be a near-zero
      // divisor, so only the caps are left to try.
      if (qa > 1e-12f) {
        const btScalar qb = op.dot(dp), qc = op.length2() - r * r;
        const btScalar disc = qb * qb - qa * qc;
        if (disc >= 0) {
          const btScalar hit = (-qb - std::sqrt(disc)) / qa;
          // Where along the axis the cylinder is met. Beyond the segment's ends the real surface
          // is a cap, so such a hit does not count.
          const btScalar at = along(o) + along(d) * hit;
          if (hit >= 0 && at >= -h && at <= h) {
            best = hit;
            bestNormal = (op + dp * hit) / r;
          }
        }
      }
      // The caps: the spheres at the segment's ends.
      for (const btScalar end : {-h, h}) {
        btVector3 c(0, 0, 0);
        c[axis] = end;
        const btVector3 m = o - c;
        const btScalar bq = m.dot(d), cq = m.length2() - r * r;
        if (cq > 0 && bq > 0) continue;
        const btScalar disc = bq * bq - cq;
        if (disc < 0) continue;
        const btScalar hit = std::max<btScalar>(0, -bq - std::sqrt(disc));
        // The half of each cap sphere that lies within the capsule can be met too, but the true
        // entry comes first along the ray, so the least distance is the right one.
        if (hit < best) {
          best = hit;
          bestNormal = (m + d * hit) / r;
        }
      }
      // best is still infinite when neither the side nor a cap was met, and this test rejects that
      // as well.
      if (!(best <= length)) return false;
      *t = best;
      *normal = place.getBasis() * bestNormal;
      return true;
    }
  }
  return false;
}

// The bodies a ray enters, found through the ray tree: the nearest (ties to
// the earlier collider) or all of them.
struct RayQuery {
  struct Hit {
    Collider* collider;
    btScalar distance;
    btVector3 normal;
  };
  RayQuery(uint32_t m, const btVector3& f, const btVector3& unit, btScalar len, bool everyHit)
      : mask(m), from(f), dir(unit), length(len), all(everyHit) {}
  void operator()(const PhysicsWorld::Body& body, btScalar& limit) {
    // The tree's bits only prune the walk; the object's layer at this moment decides.
    if (!body.collider || !LayerIn(mask, body.collider->object()->layer())) return;
    btScalar t;
    btVector3 n;
    if (!RayEnters(body, from, dir, length, &t, &n)) return;
    if (all) {
      // The limit is left as it is here, so farther bodies are still visited. The caller sorts the
      // list, as the walk gives no exact order.
      hits.push_back({body.collider, t, n});
      return;
    }
    // Equal distances go to the lower order whichever body is visited first: with orders 3 and 7
    // both at distance 5, order 3 wins.
    if (found && (t > nearest.distance ||
                  (t == nearest.distance && nearest.collider->order() < body.collider->order())))
      return;
    found = true;
    nearest = {body.collider, t, n};
    // Bodies hit at the same distance still meet the ray within the limit.
    limit = std::min(limit, t + btScalar(1e-3));
  }
  uint32_t mask;
  btVector3 from, dir;
  btScalar length;
  bool all;
  bool found = false;
  Hit nearest{};
  std::vector<Hit> hits;
};

struct NearestSweep : btCollisionWorld::ConvexResultCallback {
  explicit NearestSweep(uint32_t m) : mask(m) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const auto* body = BodyOf(r.m_hitCollisionObject);
    // The same rule for ties as for rays: on an equal fraction the collider with the lower order
    // stays.
    if (hit && r.m_hitFraction == m_closestHitFraction && hit->order() < body->collider->order())
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hit = body->collider;
    // Bullet's sweep gives this point in world space despite the field's name, so unlike the
    // normal it needs no conversion.
    point = r.m_hitPointLocal;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  uint32_t mask;
  Collider* hit = nullptr;
  btVector3 point, normal;
};

// Every collider touching a query object, with one contact point each.
struct Touching : btCollisionWorld::ContactResultCallback {
  Touching(uint32_t m, const btCollisionObject* q) : mask(m), query(q) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // A positive distance is a gap between the surfaces; anything beyond a small rounding
    // allowance is not touching.
    if (cp.getDistance() > 1e-5f) return 0;
    // The query object may come as either side of the pair, so the other side has to be worked out
    // for each contact.
    const bool otherIsB = a->getCollisionObject() == query;
    const btCollisionObject* other = otherIsB ? b->getCollisionObject() : a->getCollisionObject();
    Collider* c = BodyOf(other)->collider;
    // A pair can report several points; the first one accepted stands for the collider.
    for (const auto& f : found)
      if (f.first == c) return 0;
    found.emplace_back(c, otherIsB ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
    return 0;
  }
  uint32_t mask;
  const btCollisionObject* query;
  std::vector<std::pair<Collider*, btVector3>> found;
};

std::vector<std::pair<Collider*, btVector3>> SphereContacts(PhysicsWorld& w, const glm::vec3& center, float radius,
                                                             uint32_t mask) {
  btSphereShape shape(Positive(radius));
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  Touching cb(mask, &probe);
  w.world().contactTest(&probe, cb);
  // Contacts arrive in whatever order Bullet's tree yields, so sorting makes the list, and the
  // front entry that SphereCast picks, repeatable.
  std::sort(cb.found.begin(), cb.found.end(),
            [](const auto& a, const auto& b) { return a.first->order() < b.first->order(); });
  // A member is not moved on return by itself; without the move the list would be copied.
  return std::move(cb.found);
}

}  // namespace

// --- colliders ------------------------------------------------------------------------

void Collider::SetCenter(const glm::vec3& c) {
  center_ = c;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::Reflect(Fields& f) {
  f.Field("center", center_);
  ShapeChanged();
}

void Collider::OnEnable() {
  auto w = Context::Current().Share<PhysicsWorld>();
  // Add does nothing for a collider that already has an id, so a leftover id would keep it out of
  // the new world.
  if (world_.lock() != w) body_ = -1;  // a body of an earlier run's world
  world_ = w;
  w->Add(this);
}

void Collider::OnDisable() {
  // world_ is a weak pointer, so a collider does not keep its world alive. If the world is gone,
  // its bodies went with it and only the id needs clearing.
  if (auto w = world_.lock()) w->Remove(this);
  body_ = -1;
}

void Collider::OnDestroy() { OnDisable(); }

void Collider::ShapeChanged() {
  // Before the first enable there is no world, and while disabled there is no body; in both cases
  // nothing happens and Add reads the current values later.
  if (auto w = world_.lock()) w->ShapeChanged(this);
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void SphereCollider::Reflect(Fields& f) {
  f.Field("radius", radius_);
  // The base goes last because it rebuilds the shape, which has to see the new radius. The other
  // colliders keep this order too.
  Collider::Reflect(f);
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  // The value indexes the scale vector in UpdateBody and the local axes in RayEnters, so it must
  // stay within 0 to 2.
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}
void CapsuleCollider::Reflect(Fields& f) {
  f.Field("radius", radius_);
  f.Field("height", height_);
  f.Field("direction", direction_);
  direction_ = std::clamp(direction_, 0, 2);
  Collider::Reflect(f);
}

void BoxCollider::SetSize(const glm::vec3& s) {
  size_ = s;
  ShapeChanged();
}
void BoxCollider::Reflect(Fields& f) {
  f.Field("size", size_);
  Collider::Reflect(f);
}

// --- rigid bodies -------------------------------------------------------------------

void Rigidbody::AddForce(const glm::vec3& force) {
  // The velocity changes at once, with no time step involved: force 10 on mass 2 adds 5. Testing
  // the sum catches a NaN or infinity in any component, and !(mass > 0) also rejects a NaN mass.
  if (isKinematic || !(mass > 0) || !std::isfinite(force.x + force.y + force.z)) return;
  velocity += force / mass;
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier) {
  const glm::vec3 at = transform().position();
  const float distance = glm::length(at - position);
  // A radius of zero or less means no limit and no falloff. Otherwise the force fades linearly: at
  // distance 4 with radius 10, 0.6 of it is left.
  if (radius > 0 && distance > radius) return;
  const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  // The direction is taken from a point lowered by upwardsModifier, which tilts the push upwards;
  // the falloff still uses the real distance. A body exactly at that point is pushed straight up.
  glm::vec3 dir = at - (position - glm::vec3(0, upwardsModifier, 0));
  const float len = glm::length(dir);
  dir = len > 1e-6f ? dir / len : glm::vec3(0, 1, 0);
  AddForce(dir * force * falloff);
}

void Rigidbody::Integrate(float dt, const glm::vec3& g) {
  if (isKinematic || !(dt > 0)) return;
  if (useGravity) velocity += g * dt;
  // In this form the factor stays between 0 and 1 however large the step, so drag cannot reverse
  // the motion: drag 2 with dt 0.5 halves the velocity.
  if (drag > 0) velocity *= 1.0f / (1.0f + drag * dt);
  Transform& t = transform();
  // Uses the velocity just updated by gravity and drag. Going through the transform also marks a
  // watched object as moved, which is how its colliders follow.
  t.SetPosition(t.position() + velocity * dt);
  const float w = glm::length(angularVelocity);
  // The turn is multiplied on the left, so angularVelocity is about world axes, in radians per
  // second. The threshold avoids dividing by a length near zero.
  if (w > 1e-6f) t.SetRotation(glm::angleAxis(w * dt, angularVelocity / w) * t.rotation());
}

void Rigidbody::Reflect(Fields& f) {
  f.Field("mass", mass);
  f.Field("drag", drag);
  f.Field("useGravity", useGravity);
  f.Field("isKinematic", isKinematic);
  f.Field("velocity", velocity);
}

void Rigidbody::OnEnable() { Slot<PhysicsWorld>().rigidbodies.Add(this); }
void Rigidbody::OnDisable() {
  // Only looks the world up, where OnEnable uses the slot; with no world there is no list to
  // leave.
  if (auto* w = FindInContext<PhysicsWorld>()) w->rigidbodies.Remove(this);
}

// --- queries -----------------------------------------------------------------------

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                      uint32_t mask) {
  glm::vec3 dir;
  float length;
  if (!QueryLength(direction, maxDistance, &dir, &length)) return false;
  PhysicsWorld& w = CurrentWorld();
  RayQuery q(mask, ToBt(origin), ToBt(dir), length, false);
  // q is passed by reference through the visitor, so the walk fills in this very object. The ray
  // read its members too, which visiting does not change.
  w.RayTest(q.from, q.dir, q.length, mask, q);
  if (!q.found) return false;
  if (hit) {
    const RayQuery::Hit& h = q.nearest;
    hit->collider = h.collider;
    hit->distance = h.distance;
    hit->point = origin + dir * hit->distance;
    hit->normal = glm::normalize(ToGlm(h.normal));
  }
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            uint32_t mask) {
  std::vector<RaycastHit> out;
  glm::vec3 dir;
  float length;
  if (!QueryLength(direction, maxDistance, &dir, &length)) return out;
  PhysicsWorld& w = CurrentWorld();
  RayQuery q(mask, ToBt(origin), ToBt(dir), length, true);
  w.RayTest(q.from, q.dir, q.length, mask, q);
  std::sort(q.hits.begin(), q.hits.end(), [](const auto& a, const auto& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->order() < b.collider->order();
  });
  for (const auto& h : q.hits) {
    RaycastHit r;
    r.collider = h.collider;
    r.distance = h.distance;
    r.point = origin + dir * r.distance;
    r.normal = glm::normalize(ToGlm(h.normal));
    out.push_back(r);
  }
  return out;
}

bool Physics::Linecast(const glm::vec3& from, const glm::vec3& to, RaycastHit* hit, uint32_t mask) {
  const float length = glm::length(to - from);
  // Points that coincide give no direction to cast along, so the answer is no hit.
  if (length < 1e-12f) return false;
  return Raycast(from, to - from, hit, length, mask);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                         float maxDistance, uint32_t mask) {
  glm::vec3 dir;
  float length;
  if (!QueryLength(direction, maxDistance, &dir, &length)) return false;
  PhysicsWorld& w = CurrentWorld();
  // The start is tested on its own first. A sphere already touching something hits at distance 0,
  // the lowest order winning, with a normal facing back along the cast; a ray, by contrast,
  // ignores a shape it starts in.
  auto start = SphereContacts(w, origin, radius, mask);
  if (!start.empty()) {
    if (hit) {
      hit->collider = start.front().first;
      hit->distance = 0;
      hit->point = ToGlm(start.front().second);
      hit->normal = -dir;
    }
    return true;
  }
  // With next to no length there is nothing to sweep, and the start was clear.
  if (length < 1e-6f) return false;
  btSphereShape shape(Positive(radius));
  NearestSweep cb(mask);
  w.world().convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), ToBt(origin)),
                            btTransform(btQuaternion::getIdentity(), ToBt(origin + dir * length)), cb);
  if (!cb.hit) return false;
  if (hit) {
    hit->collider = cb.hit;
    hit->distance = cb.m_closestHitFraction * length;
    hit->point = ToGlm(cb.point);
    hit->normal = glm::normalize(ToGlm(cb.normal));
  }
  return true;
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, uint32_t mask) {
  std::vector<Collider*> out;
  // Rejects negative and NaN radii; a radius of 0 is accepted and acts as the 1e-4 minimum.
  if (!(radius >= 0)) return out;
  for (const auto& [c, _] : SphereContacts(CurrentWorld(), center, radius, mask)) out.push_back(c);
  return out;
}

// For code that moves objects after a query has already synced this frame and needs the next query
// to see them.
void Physics::SyncTransforms() { Slot<PhysicsWorld>().Sync(true); }
glm::vec3 Physics::gravity() { return Slot<PhysicsWorld>().gravity; }
void Physics::SetGravity(const glm::vec3& g) { Slot<PhysicsWorld>().gravity = g; }
size_t Physics::colliderCount() { return Slot<PhysicsWorld>().activeCount(); }

uint32_t LayerMask(std::initializer_list<int> layers) {
  // Layers 0 and 3 give 1 + 8 = 9. Numbers outside 0 to 31 are left out, and an empty list gives a
  // mask that matches nothing.
  uint32_t m = 0;
  for (int l : layers)
    if (l >= 0 && l < 32) m |= 1u << l;
  return m;
}

void RegisterPhysicsComponents() {
  if (!ComponentRegistry::FirstCall(&RegisterPhysicsComponents)) return;
  ComponentRegistry::Register<SphereCollider>("SphereCollider");
  ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
  ComponentRegistry::Register<Rigidbody>("Rigidbody");
}

}  // namespace engine
