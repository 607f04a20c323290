/*
 * Turns the enabled boxes of a context into a single Detour tile by way of Recast, answers
 * nearest-point and path queries on it, and walks agents along the corners found. Box and settings
 * changes only raise a dirty flag; the next tick, or the first query that sees the flag, runs the
 * build. In a tick the mesh comes first and the agents follow, so a path is planned on current
 * floors. An agent's target is merely stored when set: its own tick asks for the path once, keeps
 * the corners and uses them up as it moves.
 */
#include "engine/nav/nav.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/systems.h"
#include "engine/world.h"

namespace engine {
namespace {

// Half sizes of the box searched round the start of a path: 2 units to each side in x and z, 4 up
// and down. With no mesh polygon in that box the path is invalid.
constexpr float kSnapExtents[3] = {2.0f, 4.0f, 2.0f};
// A route through more polygons is cut off here; Path notices that the last polygon is not the
// goal and reports it as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;

struct DetourDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// Appends a box's 8 corners and 12 triangles (world space).
void AddBox(const Object& o, const glm::vec3& center, const glm::vec3& size, std::vector<float>& verts,
            std::vector<int>& tris) {
  const glm::mat4 m = o.transform().localToWorld();
  // Index of this box's first vertex. The face table counts from 0, so without this offset a
  // second box (base 8) would reuse the corners of the first.
  const int base = static_cast<int>(verts.size() / 3);
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick the signs of x, y and z: i = 5 (binary 101) is the corner +x,
    // -y, +z. The face table relies on this numbering.
    glm::vec3 corner = center + 0.5f * size * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1));
    verts.insert(verts.end(), {w.x, w.y, w.z});
  }
  // Counter-clockwise seen from outside (Recast takes that winding as facing out).
  static const int kFaces[12][3] = {{2, 6, 7}, {2, 7, 3},  // top (+y)
                                    {0, 1, 5}, {0, 5, 4},  // bottom
                                    {0, 4, 6}, {0, 6, 2},  // -x
                                    {1, 3, 7}, {1, 7, 5},  // +x
                                    {0, 2, 3}, {0, 3, 1},  // -z
                                    {4, 5, 7}, {4, 7, 6}};  // +z
  for (const auto& f : kFaces) tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
}

}  // namespace

// Floors, obstacles, agents and the built mesh of one context.
class NavSystem {
 public:
  HandleList<NavBox> boxes;
  HandleList<NavMeshAgent> agents;
  bool dirty = false;
  NavMeshSettings settings;

  // Build sets query_ last and only on success, so a non-null query stands for a complete mesh.
  bool ready() const { return query_ != nullptr; }
  int polygons() const { return polygons_; }

  // Replaces the mesh by one made from the boxes enabled now. The flag is cleared first, so a
  // failing input is tried and logged once, not every tick, until a box or the settings change.
  // The old mesh is dropped before the first check: after a failure there is no mesh at all rather
  // than an outdated one.
  bool Build() {
    dirty = false;
    query_.reset();
    mesh_.reset();
    polygons_ = 0;
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (bool floors : {true, false})
      for (auto& h : boxes.snapshot())
        if (NavBox* b = h.get(); b && b->walkable() == floors) AddBox(*b->object(), b->center, b->size, verts, tris);
    // Having no floor is not treated as an error: nothing is logged, and Path then answers with a
    // straight line.
    if (verts.empty() || !hasFloor()) return false;
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);

    const NavMeshSettings& s = settings;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast wants these in whole cells. Height and radius round up and climb rounds down, so the
    // rounding never grants an agent more room or reach than it has. The default settings give 2.0
    // / 0.1 = 20 cells of height, 0.4 / 0.1 = 4 of climb and 0.4 / 0.2 = 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas are counted in cells. With cells of 0.2, isolated patches below 0.32 square units
    // are dropped, and regions below 16 square units are merged into a neighbour where possible.
    cfg.minRegionArea = 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    // The bounds span obstacles as well as floors, so an obstacle far from the floors enlarges the
    // grid too.
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Limits the memory and time of a build. 16 million columns are 4000 x 4000, or 800 x 800
    // units with cells of 0.2.
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long>(cfg.width) * cfg.height > 16'000'000L)
      return Fail("the floors cover no area or too large an area");

    // Recast's own log and timers are off; each failing stage is reported through Fail instead.
    // The stages below are held by unique_ptr, so an early return frees what was built so far.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> solid(rcAllocHeightfield(), rcFreeHeightField);
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
      return Fail("no height field");
    // The marking step writes only the triangles that are flat enough and leaves the others alone,
    // so they all have to start as 0, Recast's "not walkable".
    areas.assign(nt, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
      return Fail("rasterising failed");
    // The order matters: this filter can make spans walkable again, such as low steps within the
    // climb height, so the ledge filter has to come after it or its result would be undone.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> chf(rcAllocCompactHeightfield(),
                                                                                rcFreeCompactHeightfield);
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
      return Fail("no compact height field");
    // The compact field holds all that the later stages read, so the larger one is released early
    // to keep peak memory down.
    solid.reset();
    // Shrinks the walkable area by the agent radius, so that a path for the agent's centre keeps
    // its body clear of walls and edges. It must precede the distance field and regions, which are
    // derived from what is left. With a radius of 2 cells, a floor strip 4 cells wide or less
    // disappears.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
      return Fail("no regions");
    std::unique_ptr<rcContourSet, void (*)(rcContourSet*)> contours(rcAllocContourSet(), rcFreeContourSet);
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
      return Fail("no contours");
    std::unique_ptr<rcPolyMesh, void (*)(rcPolyMesh*)> poly(rcAllocPolyMesh(), rcFreePolyMesh);
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return Fail("no polygons");
    std::unique_ptr<rcPolyMeshDetail, void (*)(rcPolyMeshDetail*)> detail(rcAllocPolyMeshDetail(),
                                                                           rcFreePolyMeshDetail);
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
      return Fail("no detail mesh");
    // Checked here because creating the tile data also fails without polygons, and the log would
    // then blame the mesh size.
    if (poly->npolys == 0) return Fail("no walkable area left");
    // Detour skips a polygon whose flags share no bit with the filter's include flags. Flag 1 here
    // and setIncludeFlags(1) below belong together and must be changed together.
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams p{};
    p.verts = poly->verts;
    p.vertCount = poly->nverts;
    p.polys = poly->polys;
    p.polyAreas = poly->areas;
    p.polyFlags = poly->flags;
    p.polyCount = poly->npolys;
    p.nvp = poly->nvp;
    p.detailMeshes = detail->meshes;
    p.detailVerts = detail->verts;
    p.detailVertsCount = detail->nverts;
    p.detailTris = detail->tris;
    p.detailTriCount = detail->ntris;
    // Detour takes these three in world units, unlike the cell counts given to Recast above.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, poly->bmin);
    rcVcopy(p.bmax, poly->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return Fail("the mesh is too large for one tile");
    std::unique_ptr<dtNavMesh, DetourDeleter> mesh(dtAllocNavMesh());
    // DT_TILE_FREE_DATA hands the buffer to the mesh once init succeeds. After a failure it still
    // belongs to this function and is freed by hand.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
      dtFree(data);
      return Fail("the mesh did not load");
    }
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query(dtAllocNavMeshQuery());
    // A search may use up to 4096 nodes; one that runs out ends at the best polygon reached and
    // comes back as a partial path.
    if (!query || dtStatusFailed(query->init(mesh.get(), 4096))) return Fail("no mesh query");
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    polygons_ = poly->npolys;
    filter_.setIncludeFlags(1);
    return true;
  }

  // Needs a ready mesh. Detour reports success even when the search box holds no polygon and then
  // leaves the reference at 0, hence the second test. On false, *at is not written.
  bool Nearest(const glm::vec3& p, const float* extents, dtPolyRef* ref, glm::vec3* at) const {
    float c[3] = {p.x, p.y, p.z}, out[3];
    if (dtStatusFailed(query_->findNearestPoly(c, extents, &filter_, ref, out)) || !*ref) return false;
    *at = glm::vec3(out[0], out[1], out[2]);
    return true;
  }

  // Snaps both ends onto the mesh, finds the chain of polygons between them and pulls it tight
  // into corners. *corners is cleared first, so an invalid result leaves it empty.
  NavPathStatus Path(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>* corners) {
    corners->clear();
    if (dirty) Build();
    if (!ready()) {
      // A floor without a mesh means the build failed. That is invalid, whereas a scene with no
      // floor lets agents go straight to the target.
      if (hasFloor()) return NavPathStatus::PathInvalid;
      corners->push_back(from);
      corners->push_back(to);
      return NavPathStatus::PathComplete;
    }
    dtPolyRef startRef = 0, endRef = 0;
    glm::vec3 start, end;
    if (!Nearest(from, kSnapExtents, &startRef, &start)) return NavPathStatus::PathInvalid;
    // The goal is searched far more widely than the start, 50 units each way, so a target off the
    // mesh still gives a path to the nearest reachable edge.
    const float wide[3] = {50, 50, 50};
    if (!Nearest(to, wide, &endRef, &end)) return NavPathStatus::PathInvalid;
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    const dtStatus st = query_->findPath(startRef, endRef, &start.x, &end.x, &filter_, path, &count, kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return NavPathStatus::PathInvalid;
    bool partial = path[count - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    // The chain stopped before the goal, so the end point is moved onto its last polygon; the
    // corners then lead as near to the goal as the chain gets.
    if (path[count - 1] != endRef) query_->closestPointOnPoly(path[count - 1], &end.x, &end.x, nullptr);
    float pts[kMaxCorners * 3];
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, path, count, pts, nullptr, nullptr, &n,
                                                kMaxCorners)))
      return NavPathStatus::PathInvalid;
    for (int i = 0; i < n; ++i) corners->emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
    // The destination was snapped onto the mesh: farther than a step means it cannot be reached.
    const glm::vec2 off(to.x - end.x, to.z - end.z);
    // Only the horizontal gap counts, so a target above or below the floor can still be complete.
    // The default settings allow max(0.4, 0.2) * 2 = 0.8 units: a target 0.5 past the edge is
    // complete, one 1.0 past it partial.
    if (glm::length(off) > std::max(settings.agentRadius, settings.cellSize) * 2) partial = true;
    return partial ? NavPathStatus::PathPartial : NavPathStatus::PathComplete;
  }

  bool Sample(const glm::vec3& p, float maxDistance, glm::vec3* out) {
    if (dirty) Build();
    if (!ready()) return false;
    const float e[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    glm::vec3 at;
    // The search box reaches farther at its corners than maxDistance. With a distance of 1, a
    // point off by 0.9 in both x and z lies in the box but is 1.27 away and is refused.
    if (!Nearest(p, e, &ref, &at) || glm::length(at - p) > maxDistance) return false;
    *out = at;
    return true;
  }

 private:
  bool hasFloor() {
    for (auto& h : boxes.snapshot())
      if (NavBox* b = h.get(); b && b->walkable()) return true;
    return false;
  }
  // Always returns false, so a stage of Build can log and leave in one statement.
  bool Fail(const char* why) {
    Log::Error(std::string("navigation mesh not built: ") + why);
    return false;
  }

  void Tick() {
    // Rebuilding comes before the agents so that paths planned in this tick see the current boxes.
    // Agents already under way keep their old corners; a rebuild does not plan them again.
    if (dirty) Build();
    const float dt = static_cast<float>(World::Get().deltaTime());
    for (auto& h : agents.snapshot())
      if (NavMeshAgent* a = h.get(); a && a->isActiveAndEnabled()) a->Tick(dt);
  }

  // Declared before query_, which points into it: members are destroyed in reverse order, so the
  // query goes first. Build resets them in that order too.
  std::unique_ptr<dtNavMesh, DetourDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, DetourDeleter> query_;
  dtQueryFilter filter_;
  int polygons_ = 0;
  // Kept last because its callback uses the other members: it is made after them and destroyed
  // before them.
  FrameService service_{FramePhase::Update, system_order::kNavigation, [this] { Tick(); }};
};

// --- floors and obstacles -------------------------------------------------------------

void NavBox::Reflect(Fields& f) {
  f.Field("center", center);
  f.Field("size", size);
}
void NavBox::OnEnable() {
  auto& s = Slot<NavSystem>();
  s.boxes.Add(this);
  // Only the flag is set, so a scene that enables many boxes in one frame pays for one build.
  // Moving or resizing an enabled box does not raise it; such a change enters the mesh with the
  // next build.
  s.dirty = true;
}
void NavBox::OnDisable() {
  if (auto* s = FindInContext<NavSystem>()) {
    s->boxes.Remove(this);
    s->dirty = true;
  }
}

// --- agents -------------------------------------------------------------------------------

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  if (!isActiveAndEnabled()) {
    Log::Error("SetDestination: the agent on '" + object()->name() + "' is not active");
    return false;
  }
  // One NaN or infinite coordinate makes the whole sum non-finite, so a single test covers all
  // three. The previous target and path are then kept.
  if (!std::isfinite(target.x + target.y + target.z)) return false;
  destination_ = target;
  pending_ = true;
  return true;
}

float NavMeshAgent::remainingDistance() const {
  // A caller that waits for a small distance must not take the agent as arrived before its path
  // has been planned.
  if (pending_) return std::numeric_limits<float>::infinity();
  if (corners_.empty()) return 0;
  glm::vec3 at = transform().position();
  float d = 0;
  // Sums the legs from the agent through each corner: from (0,0,0) with corners (3,0,0) and
  // (3,0,4) it is 3 + 4 = 7.
  for (const auto& c : corners_) {
    d += glm::length(c - at);
    at = c;
  }
  return d;
}

void NavMeshAgent::Warp(const glm::vec3& position) {
  transform().SetPosition(position);
  ResetPath();
}

// Also cancels a target that is not planned yet. The destination and the last path status keep
// their values.
void NavMeshAgent::ResetPath() {
  corners_.clear();
  pending_ = false;
  velocity_ = glm::vec3(0);
}

void NavMeshAgent::Tick(float dt) {
  if (pending_) {
    pending_ = false;
    std::vector<glm::vec3> path;
    status_ = Slot<NavSystem>().Path(transform().position(), destination_, &path);
    corners_.clear();
    // The first corner is the start point itself, so it is skipped. A partial path is followed to
    // its end; an invalid one leaves the agent standing.
    if (status_ != NavPathStatus::PathInvalid && path.size() > 1) corners_.assign(path.begin() + 1, path.end());
  }
  velocity_ = glm::vec3(0);
  // A stopped agent still plans and keeps its corners, so it goes on when released. The negated
  // test also turns away a NaN and protects the division by dt below.
  if (corners_.empty() || isStopped || !(dt > 0)) return;
  glm::vec3 at = transform().position();
  const glm::vec3 start = at;
  float budget = std::max(0.0f, speed) * dt;
  // Spends the tick's travel distance across corners, so an agent loses no way at a bend. With
  // speed 3.5 and dt 0.1 the budget is 0.35: a corner 0.2 ahead is reached and dropped, and 0.15
  // goes towards the next one.
  while (!corners_.empty() && budget > 0) {
    const glm::vec3 to = corners_.front();
    const float d = glm::length(to - at);
    if (d <= budget) {
      at = to;
      budget -= d;
      corners_.erase(corners_.begin());
    } else {
      // Here d exceeds a positive budget, so the division is never by zero; a corner at the
      // agent's own place takes the branch above.
      at += (to - at) * (budget / d);
      budget = 0;
    }
  }
  if (!corners_.empty() && stoppingDistance > 0 && remainingDistance() <= stoppingDistance) corners_.clear();
  transform().SetPosition(at);
  velocity_ = (at - start) / dt;
  const glm::vec3 flat(velocity_.x, 0, velocity_.z);
  // Faces along the horizontal part of the move only, so a slope does not tilt the agent and a
  // purely vertical move keeps its rotation. LookAt measures from the current position, so it has
  // to follow SetPosition.
  if (updateRotation && glm::length(flat) > 1e-6f) transform().LookAt(at + flat);
}

void NavMeshAgent::Reflect(Fields& f) {
  f.Field("speed", speed);
  f.Field("radius", radius);
  f.Field("stoppingDistance", stoppingDistance);
  f.Field("updateRotation", updateRotation);
}

void NavMeshAgent::OnEnable() { Slot<NavSystem>().agents.Add(this); }

void NavMeshAgent::OnDisable() {
  // A disabled agent forgets its path and, once enabled again, waits for a new SetDestination.
  ResetPath();
  if (auto* s = FindInContext<NavSystem>()) s->agents.Remove(this);
}

// --- facade -------------------------------------------------------------------------------

bool NavMesh::Build() { return Slot<NavSystem>().Build(); }
bool NavMesh::ready() {
  auto& s = Slot<NavSystem>();
  // A plain question can therefore run a whole build when boxes or settings have changed since the
  // last one.
  if (s.dirty) s.Build();
  return s.ready();
}
int NavMesh::polygonCount() {
  // Called for its side effect, so that the count belongs to the current boxes; it is 0 when there
  // is no mesh.
  ready();
  return Slot<NavSystem>().polygons();
}
void NavMesh::SetSettings(const NavMeshSettings& settings) {
  auto& s = Slot<NavSystem>();
  s.settings = settings;
  s.dirty = true;
}
NavMeshSettings NavMesh::settings() { return Slot<NavSystem>().settings; }
bool NavMesh::SamplePosition(const glm::vec3& p, float maxDistance, glm::vec3* out) {
  return Slot<NavSystem>().Sample(p, maxDistance, out);
}
NavPathStatus NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>* corners) {
  return Slot<NavSystem>().Path(from, to, corners);
}

void RegisterNavigationComponents() {
  if (!ComponentRegistry::FirstCall(&RegisterNavigationComponents)) return;
  ComponentRegistry::Register<NavFloor>("NavFloor");
  ComponentRegistry::Register<NavObstacle>("NavObstacle");
  ComponentRegistry::Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
