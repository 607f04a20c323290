/*
 * Resolves addresses and labels to files below the asset roots and hands their contents out over
 * several frames. LoadBatch fixes the list of addresses up front and queues the batch; Pump, run
 * by a component on a persistent object, later reads one file per due batch, calls back, and
 * finishes the batch. Files are looked up again at delivery, so changes to roots or forced
 * failures still affect queued batches. Callbacks may start or release batches, which is why Pump
 * works on a copy of the queue and copies each callback before calling it. The shared state takes
 * no lock.
 */
#include "engine/assets.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/files.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/value.h"
#include "engine/world.h"

namespace engine {
namespace {

class AssetPump : public Component {
 public:
  void Update() override { Assets::Pump(); }
};

struct State {
  // Only the roots added by AddSearchRoot; Roots() puts the data folder in front.
  std::vector<std::filesystem::path> roots;
  std::map<std::string, std::optional<std::filesystem::path>> realRoots;
  std::map<std::string, std::vector<std::string>> labels;
  bool labelsFileRead = false;
  std::vector<AssetHandle> running;
  std::set<std::string> held, failing;
  int framesPerAsset = 1;
  int delayFrames = 0;
  // Goes empty if the pump's object is destroyed; the next LoadBatch then makes a new one.
  Handle<Component> pump;
};

State& S() { return Slot<State>(); }

void EnsurePump() {
  if (S().pump.get()) return;
  Object* o = Object::Create("__AssetLoader");
  Object::DontDestroyOnLoad(o);
  S().pump = Handle<Component>(o->AddComponent<AssetPump>());
}

std::string Extension(const std::string& address) {
  auto slash = address.find_last_of('/');
  auto dot = address.find_last_of('.');
  // A dot before the last slash belongs to a folder: "Config/v1.2/Guide" has its last dot at 9 and
  // last slash at 11, so it has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = address.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

std::string NameOf(const std::string& address) {
  auto slash = address.find_last_of('/');
  std::string file = slash == std::string::npos ? address : address.substr(slash + 1);
  // Only the last extension goes: "ui/a.tar.gz" gives "a.tar".
  auto dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

bool SafeRelative(const std::string& rel) {
  if (rel.empty()) return false;
  std::filesystem::path p{rel};
  if (p.is_absolute() || p.has_root_name()) return false;
  // Compares whole path parts, so "a/../b" is refused although it would stay inside, while a file
  // named "a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

std::vector<std::filesystem::path> Roots() {
  std::vector<std::filesystem::path> roots{DataFiles::Root()};
  for (const auto& r : S().roots) roots.push_back(r);
  return roots;
}

std::optional<std::filesystem::path> FileOf(const std::string& address) {
  std::string rel = Assets::RelativePath(address);
  if (!SafeRelative(rel)) return std::nullopt;
  const auto roots = Roots();
  // The first root holding a regular file wins, so an added root can supply missing files but not
  // replace those of the data folder.
  for (size_t i = 0; i < roots.size(); ++i) {
    std::error_code ec;
    // The data folder's real path is kept by DataFiles, the others' here.
    auto p = i == 0 ? DataFiles::Resolve(rel) : ResolveBelow(roots[i], S().realRoots[roots[i].string()], rel);
    if (p && std::filesystem::is_regular_file(*p, ec)) return p;
  }
  return std::nullopt;
}

void ReadLabelsFile() {
  if (S().labelsFileRead) return;
  // Set before reading, so a broken file is logged once and not again on every lookup.
  S().labelsFileRead = true;
  for (const auto& root : Roots()) {
    const auto file = root / "assets/labels.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) continue;
    if (!PathStaysInside(root, file)) {
      Log::Error("asset labels file " + file.string() + " leads out of its folder; not read");
      continue;
    }
    auto text = ReadFile(file);
    if (!text) continue;
    std::string err;
    auto v = Value::ParseJson(*text, &err);
    if (!v || !v->isObject()) {
      Log::Error("asset labels file " + file.string() + " is broken: " + err);
      continue;
    }
    for (const auto& [label, list] : v->asObject())
      for (const auto& a : list.asArray())
        if (a.isString()) S().labels[label].push_back(a.asString());
  }
}

// Addresses an address or label stands for; empty when nothing is found.
std::vector<std::string> Expand(const std::string& address) {
  // Labels go one level deep: an address listed under a label is looked up as a file, not as
  // another label. Entries without a file are dropped silently, and the result may hold repeats,
  // which LoadBatch removes.
  ReadLabelsFile();
  std::vector<std::string> out;
  // A forced failure counts as found even without a file, so the batch gets as far as Read and
  // fails with that error instead of "no asset".
  if (FileOf(address) || S().failing.count(address)) out.push_back(address);
  auto it = S().labels.find(address);
  if (it != S().labels.end())
    for (const auto& a : it->second)
      if (FileOf(a) || S().failing.count(a)) out.push_back(a);
  return out;
}

// Takes a single file address, not a label. On failure it writes through error without a check, so
// callers must pass a valid pointer.
AssetPtr Read(const std::string& address, std::string* error) {
  if (S().failing.count(address)) {
    *error = "loading '" + address + "' failed (forced failure)";
    return nullptr;
  }
  auto file = FileOf(address);
  if (!file) {
    *error = "no asset at address '" + address + "'";
    return nullptr;
  }
  auto text = ReadFile(*file);
  if (!text) {
    *error = "asset '" + address + "' could not be read (" + file->string() + ")";
    return nullptr;
  }
  auto asset = std::make_shared<Asset>();
  asset->address = address;
  asset->name = NameOf(address);
  asset->bytes.assign(text->begin(), text->end());
  std::string ext = Extension(address);
  if (ext == ".png") {
    asset->kind = AssetKind::Texture;
    if (!ReadPngSize(asset->bytes, &asset->width, &asset->height)) {
      *error = "texture '" + address + "' is not a valid PNG image";
      return nullptr;
    }
  } else if (ext == ".ogg" || ext == ".wav") {
    asset->kind = AssetKind::Audio;
  }
  return asset;
}

}  // namespace

void Assets::Finish(const AssetHandle& h, LoadStatus status, std::string error) {
  // Status and error are set before the callback, which reads them from the batch.
  h->status_ = status;
  h->error_ = std::move(error);
  // Called through a copy, because the callback may clear completed or release the batch, which
  // would destroy the function while it runs.
  auto cb = h->completed;
  if (cb) World::Guard(("asset batch completion [" + h->debugName_ + "]").c_str(), [&] { cb(*h); });
}

std::string Assets::RelativePath(const std::string& address) {
  static const std::string kAssets = "Assets/";
  // Must be tested before "Assets/", which is a prefix of it; otherwise
  // "Assets/FGUI/Res/Hall_fui.bytes" would map to "assets/FGUI/Res/Hall_fui.bytes".
  if (address.rfind(kUiAddress, 0) == 0) return "ui/" + address.substr(kUiAddress.size());
  if (address.rfind(kAssets, 0) == 0) return "assets/" + address.substr(kAssets.size());
  return "assets/" + address;
}

AssetHandle Assets::LoadBatch(const std::vector<std::string>& addresses, AssetBatch::AssetCallback onAsset,
                              AssetBatch::CompletedCallback completed, int priority) {
  EnsurePump();
  auto h = std::make_shared<AssetBatch>();
  h->priority_ = priority;
  h->onAsset = std::move(onAsset);
  h->completed = std::move(completed);
  std::set<std::string> seen;
  std::vector<std::string> missing;
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (i) h->debugName_ += ", ";
    h->debugName_ += addresses[i];
    auto found = Expand(addresses[i]);
    // One address that finds nothing fails the whole batch: Pump checks error_ before delivering,
    // so the assets that were found are not delivered either. The failure is reported from Pump,
    // not from inside this call.
    if (found.empty()) missing.push_back(addresses[i]);
    for (auto& a : found)
      if (seen.insert(a).second) h->plan_.push_back(a);
  }
  if (addresses.empty()) h->error_ = "empty address list";
  for (const auto& m : missing) h->error_ += (h->error_.empty() ? "" : "; ") + ("no asset at address '" + m + "'");
  h->startFrame_ = World::Get().frameCount();
  // With a delay of 2 and 3 frames per asset, a request in frame 10 delivers first in frame 15 and
  // next in frame 18; the delay is not applied again between assets.
  h->readyFrame_ = h->startFrame_ + S().delayFrames + S().framesPerAsset;
  S().running.push_back(h);
  return h;
}

AssetHandle Assets::LoadTexture(const std::string& address, AssetBatch::CompletedCallback completed,
                                int priority) {
  return LoadBatch({address}, {}, std::move(completed), priority);
}

AssetPtr Assets::LoadNow(const std::string& address, std::string* error) {
  std::string err;
  // Ignores holds and delays but honours forced failures. A label is not expanded, so a name can
  // pass Exists and still fail here.
  auto a = Read(address, &err);
  if (error) *error = err;
  return a;
}

void Assets::Release(const AssetHandle& handle) {
  if (!handle) return;
  // The status stays Running; this flag is what makes a Pump already under way skip the batch,
  // since its copy of the queue still holds it.
  handle->released_ = true;
  handle->result_.clear();
  handle->onAsset = nullptr;
  handle->completed = nullptr;
  auto& r = S().running;
  r.erase(std::remove(r.begin(), r.end(), handle), r.end());
}

AssetHandle Assets::InstantiateAsync(const std::string& address, std::function<void(Object*)> done, Object* parent) {
  // An empty handle alone could mean either "no parent asked for" or "parent destroyed since";
  // this flag separates the two, so an orphaned instance is not built at the top level.
  const bool parented = parent != nullptr;
  Handle<Object> under(parent);
  return LoadBatch({address}, {}, [address, done = std::move(done), parented, under](AssetBatch& batch) {
    Object* made = nullptr;
    if (batch.status() != LoadStatus::Succeeded || batch.result().empty()) {
      Log::Warning("instantiate '" + address + "': " + batch.error());
    } else if (parented && !under.get()) {
      Log::Warning("instantiate '" + address + "': the parent is gone");
    } else {
      std::string err;
      // If the address is a label for several assets, only the first one delivered is used.
      auto description = Value::ParseJson(batch.result().front()->text(), &err);
      if (!description || !description->isObject())
        Log::Error("instantiate '" + address + "': not a template" + (err.empty() ? "" : ": " + err));
      else
        made = World::Get().scenes().Build(*description, under.get(), "asset '" + address + "'");
    }
    if (done) done(made);
  });
}

bool Assets::Exists(const std::string& address) { return !Expand(address).empty(); }

void Assets::AddSearchRoot(const std::filesystem::path& root) {
  auto& roots = S().roots;
  if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  // Makes the next lookup read the labels files of all roots again, so the new root's file is
  // included.
  S().labelsFileRead = false;
}

void Assets::AddLabel(const std::string& label, const std::string& address) {
  S().labels[label].push_back(address);
}

size_t Assets::runningCount() { return S().running.size(); }

// At least 1 keeps the first delivery out of the frame that made the request.
void Assets::SetFramesPerAsset(int frames) { S().framesPerAsset = frames < 1 ? 1 : frames; }
void Assets::SetDelayFrames(int frames) { S().delayFrames = frames < 0 ? 0 : frames; }
void Assets::Hold(const std::string& address) { S().held.insert(address); }
void Assets::Unhold(const std::string& address) { S().held.erase(address); }
void Assets::SetFailing(const std::string& address, bool failing) {
  if (failing)
    S().failing.insert(address);
  else
    S().failing.erase(address);
}

void Assets::Pump() {
  const int64_t frame = World::Get().frameCount();
  // Copy: callbacks may start or release batches.
  auto batches = S().running;
  // A stable sort, because equal priorities must keep the order in which they were requested.
  std::stable_sort(batches.begin(), batches.end(),
                   [](const AssetHandle& a, const AssetHandle& b) { return a->priority_ > b->priority_; });
  for (auto& h : batches) {
    // An earlier callback in this same pass may have released this batch, so the flag is checked
    // here and not only when the queue is cleaned up.
    if (h->released_ || h->isDone() || frame < h->readyFrame_) continue;
    if (!h->error_.empty()) {
      Finish(h, LoadStatus::Failed, h->error_);
      continue;
    }
    if (h->next_ < h->plan_.size()) {
      const std::string& address = h->plan_[h->next_];
      // The batch waits at a held address without skipping ahead to later ones. Its ready frame is
      // left alone, so delivery resumes at the first pump after Unhold.
      if (S().held.count(address)) continue;
      std::string err;
      AssetPtr a = Read(address, &err);
      if (!a) {
        // Assets delivered before the failure stay in result().
        Finish(h, LoadStatus::Failed, err);
        continue;
      }
      // The batch is brought up to date before the callback, which then sees the asset in
      // result(). Storing it afterwards would put an asset back into a batch the callback had just
      // released.
      ++h->next_;
      h->result_.push_back(a);
      h->readyFrame_ = frame + S().framesPerAsset;
      auto cb = h->onAsset;
      if (cb) World::Guard(("asset callback [" + address + "]").c_str(), [&] { cb(a); });
      if (h->released_) continue;
      // After the last asset control falls through, so completion comes in the same pass: three
      // assets requested in frame 10 at default settings arrive in frames 11, 12 and 13, and the
      // batch completes in 13.
      if (h->next_ < h->plan_.size()) continue;
    }
    Finish(h, LoadStatus::Succeeded, {});
  }
  auto& r = S().running;
  // Works on the live queue, not the copy, so batches started by callbacks are kept. Until this
  // point runningCount() still includes the batches finished in this pass.
  r.erase(std::remove_if(r.begin(), r.end(), [](const AssetHandle& h) { return h->isDone() || h->released_; }),
          r.end());
}

bool ReadPngSize(const std::vector<uint8_t>& b, int* width, int* height) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  // The width occupies bytes 16 to 19 and the height 20 to 23, so 24 bytes are the least that can
  // be read.
  if (b.size() < 24 || !std::equal(kSig, kSig + 8, b.begin())) return false;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
  // Big-endian: bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640. The casts come before the shifts so
  // that a high first byte does not shift into the sign bit of an int.
  auto be32 = [&](size_t o) { return (uint32_t(b[o]) << 24) | (uint32_t(b[o + 1]) << 16) | (uint32_t(b[o + 2]) << 8) | b[o + 3]; };
  uint32_t w = be32(16), h = be32(20);
  // Sides from 1 to 32768 are accepted, which also makes the conversions to int below exact. On
  // any false return the outputs are left untouched.
  if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return false;
  *width = int(w);
  *height = int(h);
  return true;
}

}  // namespace engine
