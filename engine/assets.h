#pragma once
// Addressed assets: loaded by address in batches, delivered in later frames.
//
// Address to file: an address is looked up as a file below each asset root,
// in order (the data folder first, then roots added with AddSearchRoot):
//   "Assets/FGUI/Res/<rest>"  -> "ui/<rest>"
//   "Assets/<rest>"           -> "assets/<rest>"
//   anything else             -> "assets/<address>"
// e.g. "Assets/FGUI/Res/Hall_fui.bytes" -> "<root>/ui/Hall_fui.bytes" and
// "Assets/Config/Dict/GuideStepInfo.bytes" -> "<root>/assets/Config/Dict/GuideStepInfo.bytes".
// An address may also be a label (AddLabel, or "assets/labels.json":
// {"label": ["address", ...]}); a batch delivers every asset found under any
// of its addresses, each once.
//
// Kinds by extension: ".png" textures (the PNG header is checked and gives
// the size), ".ogg"/".wav" audio clips, everything else bytes.
//
// Frame driving: a persistent hidden object "__AssetLoader" carries the pump
// component; each later frame delivers one asset of each running batch, then
// the completion after the last one. Within a frame, batches of a higher
// priority deliver first; equal priorities keep the order of the requests. Failures (an unknown address, an
// unreadable or corrupt file, a forced failure) complete the batch as failed
// with an error text naming the address; they never leave it hanging.
// Roots, labels, running batches and the test controls belong to the current
// context.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class AssetKind { Bytes, Texture, Audio };

struct Asset {
  std::string address;
  std::string name;  // file name without folder and extension ("Hall_fui")
  AssetKind kind = AssetKind::Bytes;
  std::vector<uint8_t> bytes;
  int width = 0, height = 0;  // textures
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};
using AssetPtr = std::shared_ptr<const Asset>;

enum class LoadStatus { Running, Succeeded, Failed };

class AssetBatch {
 public:
  using AssetCallback = std::function<void(const AssetPtr&)>;
  using CompletedCallback = std::function<void(AssetBatch&)>;

  LoadStatus status() const { return status_; }
  bool isDone() const { return status_ != LoadStatus::Running; }
  // The addresses asked for, joined (the batch's debug name).
  const std::string& debugName() const { return debugName_; }
  // Why the batch failed (names the address); empty on success.
  const std::string& error() const { return error_; }
  // Assets delivered so far, in delivery order.
  const std::vector<AssetPtr>& result() const { return result_; }
  int total() const { return static_cast<int>(plan_.size()); }
  bool released() const { return released_; }
  int priority() const { return priority_; }

  // Told once per delivered asset, then `completed` once. Either may be
  // cleared (set to null) from inside a callback.
  AssetCallback onAsset;
  CompletedCallback completed;

 private:
  friend class Assets;
  std::string debugName_, error_;
  LoadStatus status_ = LoadStatus::Running;
  std::vector<std::string> plan_;  // resolved addresses, in delivery order
  std::vector<AssetPtr> result_;
  size_t next_ = 0;
  int64_t startFrame_ = 0;
  int64_t readyFrame_ = 0;
  bool released_ = false;
  int priority_ = 0;
};
using AssetHandle = std::shared_ptr<AssetBatch>;

class Assets {
 public:
  // Loads every asset found under any of the addresses (union rule).
  static AssetHandle LoadBatch(const std::vector<std::string>& addresses,
                               AssetBatch::AssetCallback onAsset = {},
                               AssetBatch::CompletedCallback completed = {}, int priority = 0);
  // One texture by address.
  static AssetHandle LoadTexture(const std::string& address, AssetBatch::CompletedCallback completed = {},
                                 int priority = 0);
  // Reads one asset at once (no frame wait); null with `error` set on failure.
  static AssetPtr LoadNow(const std::string& address, std::string* error = nullptr);
  // Drops the handle's assets and callbacks; a running batch stops.
  static void Release(const AssetHandle& handle);
  // Instantiates, when its batch completes (a later frame), the object
  // template an address names: the asset is a template description in JSON,
  // which may itself name a resource template ({"template": "path"}). `done`
  // gets the instance, or null when the load fails, the text is no template,
  // or the parent given is gone by then. Releasing the handle first cancels it.
  static AssetHandle InstantiateAsync(const std::string& address, std::function<void(Object*)> done,
                                      Object* parent = nullptr);

  // Whether an address (or label) resolves to at least one asset.
  static bool Exists(const std::string& address);
  // The file an address maps to below a root ("ui/Hall_fui.bytes").
  static std::string RelativePath(const std::string& address);
  // The addresses of the UI packages' files begin so; they map to "ui/".
  static constexpr std::string_view kUiAddress = "Assets/FGUI/Res/";

  static void AddSearchRoot(const std::filesystem::path& root);
  static void AddLabel(const std::string& label, const std::string& address);

  // Batches not yet completed.
  static size_t runningCount();

  // --- test controls
  // Frames between two deliveries of a batch (and before the first); at least 1.
  static void SetFramesPerAsset(int frames);
  // Extra frames before a batch starts delivering.
  static void SetDelayFrames(int frames);
  // A held address is not delivered until released.
  static void Hold(const std::string& address);
  static void Unhold(const std::string& address);
  // Loads of the address fail ("forced failure").
  static void SetFailing(const std::string& address, bool failing);

  // Called by the pump once per frame.
  static void Pump();

 private:
  static void Finish(const AssetHandle& h, LoadStatus status, std::string error);
};

// Reads the width and height of a PNG header; false when it is not a PNG.
bool ReadPngSize(const std::vector<uint8_t>& bytes, int* width, int* height);

}  // namespace engine
