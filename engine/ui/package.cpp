/*
 * Reads JSON package descriptions, keeps them registered, and builds trees of GObjects from their
 * items. Parse checks a description and returns a package that AddPackage then files under its
 * path, name and id. Build later walks the stored description of an item, calls itself for nested
 * items and gets new objects from UIObjectFactory::NewObject. Creators are looked up at build
 * time, so an extension has to be registered before the objects it should affect are built. Both
 * state structs live in context slots, reached through F() and P().
 */
#include "engine/ui/package.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/ui/root.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

namespace {
// An empty loader means the plain GLoader; extensions match on the exact item URL.
struct FactoryState {
  std::map<std::string, UIObjectFactory::Creator> extensions;
  UIObjectFactory::Creator loader;
};
FactoryState& F() { return Slot<FactoryState>(); }

// The vector owns the packages while both maps hold raw pointers to them, so a package has to
// leave the maps whenever it leaves the vector. byName can hold two keys for one package, its path
// and its name.
struct PackageState {
  std::vector<std::unique_ptr<UIPackage>> packages;
  std::map<std::string, UIPackage*> byName;
  std::map<std::string, UIPackage*> byId;
  std::map<std::string, AssetPtr> textures;
  int buildBudget = 0;  // objects built for one item so far (every nested item counts)
};
PackageState& P() { return Slot<PackageState>(); }

bool IsComponentKind(const std::string& t) {
  return t == "component" || t == "button" || t == "progressbar" || t == "slider";
}

template <class T>
GObject* Make(Object& o) {
  return o.AddComponent<T>();
}

void Fail(const std::string& address, const std::string& why) {
  throw std::runtime_error("UI package '" + address + "': " + why);
}

// Must name the same kinds as the chain in NewObject: a kind accepted here but unknown there would
// pass Parse and throw during Build.
bool IsElementKind(const std::string& t) {
  return IsComponentKind(t) || t == "list" || t == "text" || t == "richtext" || t == "image" || t == "graph" ||
         t == "movieclip" || t == "loader";
}

// A whole number read from a description, kept inside [lo, hi] (numbers out
// of range or not numbers give `def`).
int64_t WholeNumber(const Value& v, int64_t def, int64_t lo, int64_t hi) {
  if (!v.isNumber()) return def;
  double d = v.asDouble();
  // Written as a negated test so that NaN, which fails both comparisons, also gives def. The range
  // is checked before the fraction is cut: with 0..1000, 2.7 gives 2 but 1000.5 gives def.
  if (!(d >= double(lo) && d <= double(hi))) return def;
  return int64_t(d);
}

// Limits that keep a broken or hostile description from taking the process
// down: pages of one controller, objects one item expands to.
constexpr int64_t kMaxPages = 1000;
// Tested in two places: by Parse for references inside one package, and by Build while objects are
// made, which also covers references to other packages.
constexpr int64_t kMaxObjectsPerItem = 20000;

int& BuildBudget() { return P().buildBudget; }
}  // namespace

std::string PackageItem::url() const { return "ui://" + (owner ? owner->id() : std::string()) + id; }

// --- factory ------------------------------------------------------------------

void UIObjectFactory::SetPackageItemExtension(const std::string& url, Creator creator) {
  F().extensions[url] = std::move(creator);
}
bool UIObjectFactory::HasExtension(const std::string& url) { return F().extensions.count(url) != 0; }
void UIObjectFactory::SetLoaderExtension(Creator creator) { F().loader = std::move(creator); }

// A creator registered for the URL wins over the kind, which is then not checked at all. Without
// one, the kind picks the class, and an unknown kind throws before an Object exists.
GObject* UIObjectFactory::NewObject(const std::string& kind, const std::string& url) {
  Creator make;
  if (!url.empty())
    if (auto it = F().extensions.find(url); it != F().extensions.end()) make = it->second;
  if (!make) {
    if (kind == "component") make = Make<GComponent>;
    else if (kind == "button") make = Make<GButton>;
    else if (kind == "progressbar") make = Make<GProgressBar>;
    else if (kind == "slider") make = Make<GSlider>;
    else if (kind == "list") make = Make<GList>;
    else if (kind == "text") make = Make<GTextField>;
    else if (kind == "richtext") make = Make<GRichTextField>;
    else if (kind == "image") make = Make<GImage>;
    else if (kind == "graph") make = Make<GGraph>;
    else if (kind == "movieclip") make = Make<GMovieClip>;
    else if (kind == "loader") make = F().loader ? F().loader : Creator(Make<GLoader>);
    else throw std::runtime_error("unknown UI element kind '" + kind + "'");
  }
  Object* o = Object::Create("GObject", DetachedHolder());
  GObject* g = make(*o);
  if (!g) {
    Object::Destroy(o);
    throw std::runtime_error("UI factory made no object for '" + (url.empty() ? kind : url) + "'");
  }
  g->kind_ = kind;
  g->resourceURL_ = url;
  return g;
}

// --- packages -----------------------------------------------------------------

std::unique_ptr<UIPackage> UIPackage::Parse(std::string_view text, const std::string& address) {
  // Works in three passes: header, then items one by one, then references between items. It
  // touches no registry, so a throw leaves the loaded packages as they were.
  std::string err;
  auto v = Value::ParseJson(text, &err);
  if (!v) Fail(address, "not a readable description (" + err + ")");
  if (!v->isObject() || (*v)["format"].asString() != "sp-ui-package") Fail(address, "not a UI package description");
  if (WholeNumber((*v)["version"], 0, 0, 1000) != 1) Fail(address, "unsupported description version");
  auto pkg = std::make_unique<UIPackage>();
  pkg->id_ = (*v)["id"].asString();
  pkg->name_ = (*v)["name"].asString();
  if (pkg->id_.empty() || pkg->name_.empty()) Fail(address, "the package id or name is missing");
  if (!(*v)["items"].isArray()) Fail(address, "the item list is missing");
  for (const auto& it : (*v)["items"].asArray()) {
    PackageItem item;
    item.id = it["id"].asString();
    item.name = it["name"].asString();
    item.type = it["type"].asString();
    if (item.id.empty() || item.name.empty() || item.type.empty()) Fail(address, "an item lacks its id, name or type");
    if (pkg->GetItem(item.id)) Fail(address, "item id '" + item.id + "' is used twice");
    if (IsComponentKind(item.type)) {
      for (const auto& c : it["controllers"].asArray()) {
        const Value& pages = c["pages"];
        // Pages come as a list of names or as a count. For a count, -1 lies outside 0..1000 and so
        // marks a refused number: 1000 passes, 1001 gives -1 and fails.
        bool tooMany = pages.isArray() ? int64_t(pages.asArray().size()) > kMaxPages
                                       : pages.isNumber() && WholeNumber(pages, -1, 0, kMaxPages) < 0;
        if (tooMany)
          Fail(address, "item '" + item.name + "' has a controller whose page count is not 0.." +
                            std::to_string(kMaxPages));
      }
      for (const auto& c : it["children"].asArray()) {
        const std::string& type = c["type"].asString();
        if (c["name"].asString().empty() || type.empty())
          Fail(address, "item '" + item.name + "' has a child without name or type");
        if (!IsElementKind(type))
          Fail(address, "item '" + item.name + "' has child '" + c["name"].asString() + "' of unknown kind '" + type +
                            "'");
        if (type == "list")
          if (std::string why = GList::CheckDescription(c); !why.empty())
            Fail(address, "item '" + item.name + "', list '" + c["name"].asString() + "': " + why);
      }
    }
    item.description = it;
    pkg->items_.push_back(std::move(item));
  }
  // The back pointers stay valid when the unique_ptr is moved into the registry, since the package
  // itself does not move.
  for (auto& item : pkg->items_) item.owner = pkg.get();

  // Items placed inside items of the same package: each must exist, none may
  // hold itself, and none may expand to more objects than the limit.
  std::map<std::string, int64_t> size;  // objects an item expands to; -1 while being counted
  std::function<int64_t(const PackageItem&)> count = [&](const PackageItem& item) -> int64_t {
    // A finished item returns its stored size. Finding -1 means the item is still being counted
    // further up the call chain: if A holds B and B holds A, the second visit to A lands here.
    if (auto f = size.find(item.id); f != size.end()) {
      if (f->second < 0) Fail(address, "item '" + item.name + "' holds itself");
      return f->second;
    }
    size[item.id] = -1;
    int64_t n = 1;
    if (IsComponentKind(item.type))
      for (const auto& c : item.description["children"].asArray()) {
        const std::string& src = c["src"].asString();
        if (!IsComponentKind(c["type"].asString()) || src.empty() || src.rfind("ui://", 0) == 0) {
          ++n;
          continue;
        }
        const PackageItem* ref = pkg->GetItem(src);
        if (!ref)
          Fail(address, "item '" + item.name + "': child '" + c["name"].asString() + "' refers to item '" + src +
                            "', which the package does not have");
        // Adds the whole size of the nested item. An item with two texts counts 3, and one that
        // holds it twice counts 1 + 3 + 3 = 7.
        n += count(*ref);
        if (n > kMaxObjectsPerItem)
          Fail(address, "item '" + item.name + "' expands to too many objects (more than " +
                            std::to_string(kMaxObjectsPerItem) + ")");
      }
    size[item.id] = n;
    return n;
  };
  for (const auto& item : pkg->items_) count(item);
  return pkg;
}

UIPackage* UIPackage::AddPackage(const std::string& path, const std::vector<AssetPtr>& assets) {
  const std::string descAddress = path + "_fui.bytes";
  AssetPtr desc;
  for (const auto& a : assets) {
    if (!a) continue;
    if (a->kind == AssetKind::Texture) CacheTexture(a);
    // An exact address match replaces a description chosen earlier by its name; a match by name is
    // taken only while none is chosen.
    if (a->address == descAddress || (!desc && a->name.size() >= 4 && a->name.ends_with("_fui"))) desc = a;
  }
  if (!desc) Fail(descAddress, "the description is not among the loaded assets");
  // Parsed before the old package is removed, so a broken description leaves the old one
  // registered.
  auto pkg = Parse(desc->text(), desc->address);
  pkg->path_ = path;
  UIPackage* raw = pkg.get();
  // Path and name may belong to two different packages, so both are cleared. This frees the old
  // packages, and PackageItem pointers taken from them become invalid.
  RemovePackage(path);
  RemovePackage(raw->name_);
  P().packages.push_back(std::move(pkg));
  P().byName[path] = raw;
  P().byName[raw->name_] = raw;
  P().byId[raw->id_] = raw;
  return raw;
}

UIPackage* UIPackage::AddPackage(const std::string& path) {
  std::string err;
  AssetPtr desc = Assets::LoadNow(path + "_fui.bytes", &err);
  if (!desc) Fail(path + "_fui.bytes", err);
  return AddPackage(path, {desc});
}

UIPackage* UIPackage::GetByName(const std::string& name) {
  auto it = P().byName.find(name);
  return it == P().byName.end() ? nullptr : it->second;
}

UIPackage* UIPackage::GetById(const std::string& id) {
  auto it = P().byId.find(id);
  return it == P().byId.end() ? nullptr : it->second;
}

// Accepts the path or the name, and does nothing when it is not known. Cached textures stay;
// RemoveAllPackages is what drops them.
void UIPackage::RemovePackage(const std::string& name) {
  UIPackage* pkg = GetByName(name);
  if (!pkg) return;
  auto& s = P();
  for (auto it = s.byName.begin(); it != s.byName.end();) it = it->second == pkg ? s.byName.erase(it) : std::next(it);
  for (auto it = s.byId.begin(); it != s.byId.end();) it = it->second == pkg ? s.byId.erase(it) : std::next(it);
  std::erase_if(s.packages, [&](const std::unique_ptr<UIPackage>& p) { return p.get() == pkg; });
}

void UIPackage::RemoveAllPackages() {
  P().packages.clear();
  P().byName.clear();
  P().byId.clear();
  P().textures.clear();
}

std::vector<std::string> UIPackage::packageNames() {
  std::vector<std::string> out;
  for (const auto& p : P().packages) out.push_back(p->name_);
  return out;
}

const PackageItem* UIPackage::GetItem(const std::string& id) const {
  for (const auto& i : items_)
    if (i.id == id) return &i;
  return nullptr;
}

const PackageItem* UIPackage::GetItemByName(const std::string& name) const {
  for (const auto& i : items_)
    if (i.name == name) return &i;
  return nullptr;
}

const PackageItem* UIPackage::GetItemByURL(const std::string& url) {
  if (url.rfind("ui://", 0) != 0) return nullptr;
  std::string rest = url.substr(5);
  for (const auto& p : P().packages)
    if (rest.size() > p->id_.size() && rest.compare(0, p->id_.size(), p->id_) == 0)
      if (const PackageItem* i = p->GetItem(rest.substr(p->id_.size()))) return i;
  return nullptr;
}

std::string UIPackage::GetItemURL(const std::string& packageName, const std::string& itemName) {
  UIPackage* p = GetByName(packageName);
  if (!p) return {};
  const PackageItem* i = p->GetItemByName(itemName);
  return i ? i->url() : std::string();
}

// An item of a kind such as image or sound also gives null, while errors inside Build are thrown.
GObject* UIPackage::CreateObject(const std::string& packageName, const std::string& itemName) {
  UIPackage* p = GetByName(packageName);
  if (!p) return nullptr;
  const PackageItem* i = p->GetItemByName(itemName);
  if (!i || !IsComponentKind(i->type)) return nullptr;
  return Build(*i);
}

GObject* UIPackage::CreateObjectFromURL(const std::string& url) {
  const PackageItem* i = GetItemByURL(url);
  if (!i || !IsComponentKind(i->type)) return nullptr;
  return Build(*i);
}

bool UIPackage::TextureCached(const std::string& address) { return P().textures.count(address) != 0; }
AssetPtr UIPackage::GetTexture(const std::string& address) {
  auto it = P().textures.find(address);
  return it == P().textures.end() ? nullptr : it->second;
}
void UIPackage::CacheTexture(const AssetPtr& t) {
  if (t) P().textures[t->address] = t;
}

// Makes the object, then its controllers, children and transitions, and runs the hook last. If one
// of these steps throws, the half-built object is destroyed and the exception goes on to the
// caller.
GObject* UIPackage::Build(const PackageItem& item, int depth) {
  const UIPackage* pkg = item.owner;
  const std::string where = pkg ? pkg->name_ + "/" + item.name : item.name;
  if (depth > 32) throw std::runtime_error("UI item '" + where + "': components nest too deep");
  struct BudgetScope {  // a build started from a construction hook has its own budget
    bool top;
    int saved;
    explicit BudgetScope(bool t) : top(t), saved(BuildBudget()) {
      // Nested calls share the counter, and only the outermost resets it. If 50 objects are
      // counted when a hook calls CreateObject, the inner build starts at 0, and the destructor
      // puts 50 back, also on a throw.
      if (top) BuildBudget() = 0;
    }
    ~BudgetScope() {
      if (top) BuildBudget() = saved;
    }
  } scope(depth == 0);
  if (++BuildBudget() > kMaxObjectsPerItem)
    throw std::runtime_error("UI item '" + where + "': too many objects (more than " +
                             std::to_string(kMaxObjectsPerItem) + ")");
  const Value& d = item.description;
  // Passing the URL lets a registered extension choose the class. The NewObject call for plain
  // children below passes none, so those go by their kind alone.
  GObject* obj = UIObjectFactory::NewObject(item.type, item.url());
  Handle<GObject> guard(obj);
  try {
    obj->SetupFromDescription(d);
    obj->SetId(item.id);
    obj->SetName(item.name);
    if (GComponent* com = obj->asCom()) {
      // Controllers come before the children because buttons look them up by name below.
      for (const auto& c : d["controllers"].asArray()) {
        std::vector<std::string> pages;
        for (const auto& p : c["pages"].asArray()) pages.push_back(p.asString());
        if (c["pages"].isNumber())
          for (int64_t k = 0, n = WholeNumber(c["pages"], 0, 0, kMaxPages); k < n; ++k) pages.push_back(std::to_string(k));
        com->AddController(c["name"].asString(), std::move(pages), int(WholeNumber(c["selected"], 0, -1, kMaxPages)));
      }
      for (const auto& cd : d["children"].asArray()) {
        const std::string& type = cd["type"].asString();
        GObject* child = nullptr;
        if (IsComponentKind(type) && !cd["src"].asString().empty()) {
          const std::string& src = cd["src"].asString();
          const PackageItem* ref = src.rfind("ui://", 0) == 0 ? GetItemByURL(src) : (pkg ? pkg->GetItem(src) : nullptr);
          if (!ref)
            throw std::runtime_error("UI item '" + where + "': child '" + cd["name"].asString() +
                                     "' refers to item '" + src + "', which is not loaded");
          child = Build(*ref, depth + 1);
        } else {
          if (++BuildBudget() > kMaxObjectsPerItem)
            throw std::runtime_error("UI item '" + where + "': too many objects (more than " +
                                     std::to_string(kMaxObjectsPerItem) + ")");
          child = UIObjectFactory::NewObject(type);
        }
        // The child entry is applied after the nested item's own description, so its settings and
        // name take over from those of the item.
        child->SetupFromDescription(cd);
        child->SetName(cd["name"].asString());
        com->AddChild(child);
        if (GButton* b = child->asButton(); b && cd.has("controller"))
          if (Controller* ctl = com->GetController(cd["controller"].asString()))
            b->SetRelatedController(ctl, int(WholeNumber(cd["page"], 0, -1, kMaxPages)));
      }
      for (const auto& t : d["transitions"].asArray())
        com->AddTransition(t["name"].asString(), float(t["duration"].asDouble(0)));
    }
    // Nested items ran their hook inside the recursive Build, so inner hooks come before outer
    // ones.
    obj->ConstructFromXML(d);
  } catch (...) {
    if (GObject* o = guard.get()) Object::Destroy(o->displayObject());
    throw;
  }
  return obj;
}

}  // namespace engine::ui
