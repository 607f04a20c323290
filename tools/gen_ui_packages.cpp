// Generates, from the package manifests (data/ui/<Package>.json), both the
// package description files and the typed bindings (UI_<Item> classes and
// their <Package>Binder), so that element indices cannot drift apart.
//
//   gen_ui_packages <manifest folder> <output folder>
//
// Output: <out>/data/ui/<Package>_fui.bytes, <out>/include/ui_packages/<Package>.h,
// <out>/src/<Package>.cpp and <out>/src/generated_data.cpp.
//
// Manifest:
//   {"package": "Common", "id": "ee4hz1wh", "atlases": ["Assets/FGUI/Res/Common_atlas0.png"],
//    "items": [{"class": "UI_Tips", "name": "Tips", "id": "kmdpk", "kind": "component"|"button",
//               "width": 400, "height": 60, "mode": "radio", "opaque": false,
//               "controllers": [[0, "c1", 2]],            index, name, page count (or page names)
//               "children": [[1, "title", "text"],         index, name, kind or "@Item" / "@Package:Item"
//                            [3, "cells", "list", "@Com_reward"],  a list with its default item
//                            [4, "tab", "@Btn_tab", {"controller": "c1", "page": 0}],  extra attributes
//                            [5, "n5", "image", {"bind": false}]],  in the package, found by name only
//               "transitions": [[0, "t0", 0.5]]},          index, name, seconds
//              {"name": "diamond", "id": "kmdpd", "kind": "image"}]}
// Items with a "class" are exported and bound. Unlisted indices are filled
// with plain elements. Where things stand is kept apart, in an optional layout
// file <manifest folder>/layout/<Package>.json:
//   {"Hall": {"opaque": false, "width": 1280, "height": 720,
//             "children": {"playBtn": {"x": 1030, "y": 500, "width": 220, "height": 90}}}}
// (item names; child keys x, y, width, height, touchable, opaque; a list's keys
// layout, lineGap, columnGap, lineCount, columnCount, overflow, scroll, pageMode,
// as in the package description). A button's own state controller "button" is index 0;
// its listed controllers start at 1.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/value.h"

namespace fs = std::filesystem;
using engine::Value;

namespace {

struct Element {
  int index = 0;
  std::string name, kind, ref;  // ref: "Package:Item" for component kinds
  std::string listItem;         // list default item ref
  Value extra;
  bool filler = false;
  bool bound = true;  // false: no field in the generated class
  std::vector<std::pair<std::string, std::string>> layout;  // geometry of the layout file (key, JSON)
};

struct Item {
  std::string cls, name, id, kind, mode;
  double width = 100, height = 100;
  std::optional<bool> opaque;  // unset: the toolkit's default (opaque)
  std::vector<Element> controllers, children, transitions;
  std::vector<std::vector<std::string>> controllerPages;
  std::vector<double> durations;
};

struct Package {
  std::string name, id;
  std::vector<std::string> atlases;
  std::vector<Item> items;
  fs::path source;
};

[[noreturn]] void Die(const std::string& msg) { throw std::runtime_error(msg); }

bool IsComponentKind(const std::string& k) {
  return k == "component" || k == "button" || k == "progressbar" || k == "slider";
}

std::string Json(const std::string& s) { return Value(s).ToJson(); }

void ApplyLayout(Package& p, const fs::path& file) {
  auto text = engine::ReadFile(file);
  if (!text) Die("cannot read " + file.string());
  std::string err;
  auto v = Value::ParseJson(*text, &err);
  if (!v || !v->isObject()) Die(file.string() + ": " + (err.empty() ? "not an object" : err));
  static const std::set<std::string> kChildKeys = {"x", "y", "width", "height", "touchable", "opaque"};
  static const std::set<std::string> kListKeys = {"layout",      "lineGap",  "columnGap", "lineCount",
                                                  "columnCount", "overflow", "scroll",    "pageMode"};
  for (const auto& [name, spec] : v->asObject()) {
    const std::string& itemName = name;
    auto item = std::find_if(p.items.begin(), p.items.end(), [&itemName](const Item& i) { return i.name == itemName; });
    if (item == p.items.end()) Die(file.string() + ": no item " + name + " in package " + p.name);
    item->width = spec["width"].asDouble(item->width);
    item->height = spec["height"].asDouble(item->height);
    if (spec.has("opaque")) item->opaque = spec["opaque"].asBool(true);
    for (const auto& [child, geometry] : spec["children"].asObject()) {
      const std::string& childName = child;
      auto el = std::find_if(item->children.begin(), item->children.end(),
                             [&childName](const Element& e) { return e.name == childName; });
      if (el == item->children.end()) Die(file.string() + ": item " + name + " has no child " + child);
      for (const auto& [key, value] : geometry.asObject()) {
        const bool listKey = kListKeys.count(key) != 0;
        if (!kChildKeys.count(key) && !listKey)
          Die(file.string() + ": " + name + "." + child + ": unknown layout key " + key);
        if (listKey && el->kind != "list")
          Die(file.string() + ": " + name + "." + child + ": " + key + " is a list's layout key");
        el->layout.emplace_back(key, value.ToJson());
      }
    }
  }
}

Package ReadManifest(const fs::path& file) {
  auto text = engine::ReadFile(file);
  if (!text) Die("cannot read " + file.string());
  std::string err;
  auto v = Value::ParseJson(*text, &err);
  if (!v) Die(file.string() + ": " + err);
  Package p;
  p.source = file;
  p.name = (*v)["package"].asString();
  p.id = (*v)["id"].asString();
  if (p.name.empty() || p.id.empty()) Die(file.string() + ": package name or id missing");
  if (file.stem().string() != p.name) Die(file.string() + ": file name must be the package name");
  for (const auto& a : (*v)["atlases"].asArray()) p.atlases.push_back(a.asString());
  std::set<std::string> ids;
  for (const auto& iv : (*v)["items"].asArray()) {
    Item it;
    it.cls = iv["class"].asString();
    it.name = iv["name"].asString();
    it.id = iv["id"].asString();
    it.kind = iv["kind"].isString() ? iv["kind"].asString() : "component";
    it.mode = iv["mode"].asString();
    it.width = iv["width"].asDouble(it.width);
    it.height = iv["height"].asDouble(it.height);
    if (iv.has("opaque")) it.opaque = iv["opaque"].asBool(true);
    if (it.name.empty() || it.id.empty()) Die(file.string() + ": an item lacks name or id");
    if (!ids.insert(it.id).second) Die(file.string() + ": item id " + it.id + " used twice");
    const std::string where = file.string() + ": item " + it.name;
    auto readList = [&](const char* key, std::vector<Element>& out) {
      std::set<int> seen, names_;
      std::set<std::string> names;
      for (const auto& e : iv[key].asArray()) {
        const auto& a = e.asArray();
        if (a.size() < 3) Die(where + ": each " + key + " entry is [index, name, ...]");
        Element el;
        el.index = int(a[0].asInt(-1));
        el.name = a[1].asString();
        if (el.index < 0 || el.name.empty()) Die(where + ": bad " + key + " entry");
        if (!seen.insert(el.index).second) Die(where + ": " + key + " index " + std::to_string(el.index) + " used twice");
        if (!names.insert(el.name).second) Die(where + ": " + key + " name " + el.name + " used twice");
        if (std::string(key) == "children") {
          std::string kind = a[2].asString();
          if (!kind.empty() && kind[0] == '@') {
            el.ref = kind.substr(1);
            el.kind = "";  // resolved later
          } else {
            el.kind = kind;
          }
          size_t next = 3;
          if (el.kind == "list" && a.size() > 3 && a[3].isString()) {
            el.listItem = a[3].asString();
            if (!el.listItem.empty() && el.listItem[0] == '@') el.listItem = el.listItem.substr(1);
            next = 4;
          }
          if (a.size() > next) el.extra = a[next];
          if (el.extra.isObject() && el.extra.has("bind")) el.bound = el.extra["bind"].asBool(true);
        } else if (std::string(key) == "controllers") {
          el.extra = a[2];
        } else {
          el.extra = a[2];
        }
        out.push_back(el);
      }
      std::sort(out.begin(), out.end(), [](const Element& x, const Element& y) { return x.index < y.index; });
    };
    readList("controllers", it.controllers);
    readList("children", it.children);
    readList("transitions", it.transitions);
    if (it.kind == "button")
      for (const auto& c : it.controllers)
        if (c.index == 0) Die(where + ": controller index 0 of a button is its own state controller");
    p.items.push_back(std::move(it));
  }
  const fs::path layout = file.parent_path() / "layout" / (p.name + ".json");
  if (fs::exists(layout)) ApplyLayout(p, layout);
  return p;
}

struct Registry {
  std::map<std::string, Package> packages;
  const Item* Find(const std::string& pkg, const std::string& item, const Package** owner) const {
    auto it = packages.find(pkg);
    if (it == packages.end()) return nullptr;
    for (const auto& i : it->second.items)
      if (i.name == item) {
        if (owner) *owner = &it->second;
        return &i;
      }
    return nullptr;
  }
  // "Item" or "Package:Item" seen from package `from`.
  const Item* Resolve(const std::string& from, const std::string& ref, const Package** owner) const {
    auto colon = ref.find(':');
    if (colon == std::string::npos) return Find(from, ref, owner);
    return Find(ref.substr(0, colon), ref.substr(colon + 1), owner);
  }
};

std::string FieldType(const Registry& reg, const Package& p, const Element& e, std::set<std::string>& includes) {
  if (!e.ref.empty()) {
    const Package* owner = nullptr;
    const Item* it = reg.Resolve(p.name, e.ref, &owner);
    if (!it) Die(p.source.string() + ": unknown item reference @" + e.ref);
    if (!it->cls.empty()) {
      if (owner->name != p.name) includes.insert(owner->name);
      return owner->name == p.name ? it->cls : "::" + owner->name + "::" + it->cls;
    }
    if (it->kind == "button") return "engine::ui::GButton";
    if (it->kind == "progressbar") return "engine::ui::GProgressBar";
    if (it->kind == "slider") return "engine::ui::GSlider";
    return "engine::ui::GComponent";
  }
  static const std::map<std::string, std::string> kTypes = {
      {"text", "engine::ui::GTextField"},      {"richtext", "engine::ui::GRichTextField"},
      {"image", "engine::ui::GImage"},         {"loader", "engine::ui::GLoader"},
      {"graph", "engine::ui::GGraph"},         {"list", "engine::ui::GList"},
      {"movieclip", "engine::ui::GMovieClip"}, {"button", "engine::ui::GButton"},
      {"progressbar", "engine::ui::GProgressBar"}, {"slider", "engine::ui::GSlider"},
      {"component", "engine::ui::GComponent"}};
  auto it = kTypes.find(e.kind);
  if (it == kTypes.end()) Die(p.source.string() + ": unknown element kind '" + e.kind + "'");
  return it->second;
}

std::string ItemUrl(const Registry& reg, const std::string& from, const std::string& ref, const std::string& where) {
  const Package* owner = nullptr;
  const Item* it = reg.Resolve(from, ref, &owner);
  if (!it) Die(where + ": unknown item reference @" + ref);
  return "ui://" + owner->id + it->id;
}

std::string PackageText(const Registry& reg, const Package& p) {
  std::ostringstream o;
  o << "{\"format\": \"sp-ui-package\", \"version\": 1, \"id\": " << Json(p.id) << ", \"name\": " << Json(p.name)
    << ",\n \"atlases\": [";
  for (size_t i = 0; i < p.atlases.size(); ++i) o << (i ? ", " : "") << Json(p.atlases[i]);
  o << "],\n \"items\": [";
  bool firstItem = true;
  for (const auto& it : p.items) {
    o << (firstItem ? "\n  " : ",\n  ");
    firstItem = false;
    o << "{\"id\": " << Json(it.id) << ", \"name\": " << Json(it.name) << ", \"type\": " << Json(it.kind)
      << ", \"exported\": " << (it.cls.empty() ? "false" : "true");
    if (!IsComponentKind(it.kind)) {
      o << "}";
      continue;
    }
    o << ", \"width\": " << it.width << ", \"height\": " << it.height;
    if (!it.mode.empty()) o << ", \"mode\": " << Json(it.mode);
    if (it.opaque) o << ", \"opaque\": " << (*it.opaque ? "true" : "false");
    // controllers
    o << ",\n   \"controllers\": [";
    std::vector<std::string> ctl;
    if (it.kind == "button") ctl.push_back("{\"name\": \"button\", \"pages\": [\"up\", \"down\", \"over\", \"selectedOver\"]}");
    for (const auto& c : it.controllers) {
      while (int(ctl.size()) < c.index)
        ctl.push_back("{\"name\": \"ctl" + std::to_string(ctl.size()) + "\", \"pages\": 2}");
      std::string pages = c.extra.isNumber() ? std::to_string(c.extra.asInt()) : c.extra.ToJson();
      ctl.push_back("{\"name\": " + Json(c.name) + ", \"pages\": " + pages + "}");
    }
    for (size_t i = 0; i < ctl.size(); ++i) o << (i ? ", " : "") << ctl[i];
    o << "],\n   \"children\": [";
    int next = 0;
    bool firstChild = true;
    auto emit = [&](const std::string& s) {
      o << (firstChild ? "\n    " : ",\n    ") << s;
      firstChild = false;
    };
    for (const auto& c : it.children) {
      for (; next < c.index; ++next)
        emit("{\"name\": \"n" + std::to_string(next) + "\", \"type\": \"image\", \"id\": \"n" + std::to_string(next) + "\"}");
      std::string s = "{\"name\": " + Json(c.name) + ", \"id\": " + Json("n" + std::to_string(c.index));
      if (!c.ref.empty()) {
        const Package* owner = nullptr;
        const Item* ref = reg.Resolve(p.name, c.ref, &owner);
        if (!ref) Die(p.source.string() + ": unknown item reference @" + c.ref);
        if (!IsComponentKind(ref->kind)) Die(p.source.string() + ": @" + c.ref + " is not a component item");
        s += ", \"type\": " + Json(ref->kind) + ", \"src\": " + Json("ui://" + owner->id + ref->id);
      } else {
        s += ", \"type\": " + Json(c.kind);
      }
      if (!c.listItem.empty())
        s += ", \"defaultItem\": " + Json(ItemUrl(reg, p.name, c.listItem, p.source.string()));
      auto laidOut = [&c](const std::string& key) {
        return std::any_of(c.layout.begin(), c.layout.end(), [&](const auto& kv) { return kv.first == key; });
      };
      if (c.extra.isObject())
        for (const auto& [k, v] : c.extra.asObject())
          if (k != "bind" && !laidOut(k)) s += ", " + Json(k) + ": " + v.ToJson();
      for (const auto& [k, v] : c.layout) s += ", " + Json(k) + ": " + v;
      s += "}";
      emit(s);
      next = c.index + 1;
    }
    o << "],\n   \"transitions\": [";
    int t = 0;
    for (const auto& tr : it.transitions) {
      for (; t < tr.index; ++t) o << (t ? ", " : "") << "{\"name\": \"tr" << t << "\", \"duration\": 0}";
      o << (t ? ", " : "") << "{\"name\": " << Json(tr.name) << ", \"duration\": " << tr.extra.asDouble(0) << "}";
      t = tr.index + 1;
    }
    o << "]}";
  }
  o << "\n]}\n";
  return o.str();
}

void WriteFile(const fs::path& p, const std::string& content) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f << content;
  if (!f) Die("cannot write " + p.string());
}

void Generate(const Registry& reg, const Package& p, const fs::path& out) {
  std::set<std::string> includes;
  std::ostringstream h, c;
  h << "#pragma once\n// Generated from data/ui/" << p.name << ".json by gen_ui_packages; do not edit.\n"
    << "#include <string>\n\n#include \"engine/ui/binding.h\"\n";
  std::ostringstream body;
  for (const auto& it : p.items) {
    if (it.cls.empty()) continue;
    const char* base = it.kind == "button" ? "engine::ui::GButton"
                       : it.kind == "progressbar" ? "engine::ui::GProgressBar"
                       : it.kind == "slider" ? "engine::ui::GSlider"
                                             : "engine::ui::GComponent";
    body << "\nclass " << it.cls << " : public " << base << " {\n public:\n"
         << "  static inline const std::string URL = \"ui://" << p.id << it.id << "\";\n";
    for (const auto& ctl : it.controllers) body << "  engine::ui::Controller* m_" << ctl.name << " = nullptr;\n";
    for (const auto& ch : it.children)
      if (ch.bound) body << "  engine::Handle<" << FieldType(reg, p, ch, includes) << "> m_" << ch.name << ";\n";
    for (const auto& tr : it.transitions) body << "  engine::ui::TransitionRef m_" << tr.name << ";\n";
    body << "\n  // Item \"" << it.name << "\" of package \"" << p.name << "\"; null when not loaded.\n"
         << "  static " << it.cls << "* CreateInstance();\n"
         << "  void ConstructFromXML(const engine::Value& description) override;\n};\n";
    c << "\n" << it.cls << "* " << it.cls << "::CreateInstance() {\n  return engine::ui::binding::CreateAs<" << it.cls
      << ">(\"" << p.name << "\", \"" << it.name << "\");\n}\n\nvoid " << it.cls
      << "::ConstructFromXML(const engine::Value& description) {\n  " << base
      << "::ConstructFromXML(description);\n";
    for (const auto& ctl : it.controllers) c << "  m_" << ctl.name << " = GetControllerAt(" << ctl.index << ");\n";
    for (const auto& ch : it.children)
      if (ch.bound) c << "  m_" << ch.name << " = engine::ui::binding::ChildAs<" << FieldType(reg, p, ch, includes) << ">(this, "
        << ch.index << ", \"m_" << ch.name << "\");\n";
    for (const auto& tr : it.transitions) c << "  m_" << tr.name << " = GetTransitionAt(" << tr.index << ");\n";
    c << "}\n";
  }
  for (const auto& inc : includes) h << "#include \"ui_packages/" << inc << ".h\"\n";
  std::ostringstream fwd;
  for (const auto& it : p.items)
    if (!it.cls.empty()) fwd << "class " << it.cls << ";\n";
  h << "\nnamespace " << p.name << " {\n\n" << fwd.str() << body.str()
    << "\n// Registers every class of the package with the object factory.\nclass " << p.name
    << "Binder {\n public:\n  static void BindAll();\n};\n\n}  // namespace " << p.name << "\n";
  std::ostringstream cpp;
  cpp << "// Generated from data/ui/" << p.name << ".json by gen_ui_packages; do not edit.\n#include \"ui_packages/"
      << p.name << ".h\"\n\nnamespace " << p.name << " {\n" << c.str() << "\nvoid " << p.name << "Binder::BindAll() {\n";
  for (const auto& it : p.items)
    if (!it.cls.empty())
      cpp << "  engine::ui::UIObjectFactory::SetPackageItemExtension<" << it.cls << ">(" << it.cls << "::URL);\n";
  cpp << "}\n\n}  // namespace " << p.name << "\n";
  WriteFile(out / "include/ui_packages" / (p.name + ".h"), h.str());
  WriteFile(out / "src" / (p.name + ".cpp"), cpp.str());
  WriteFile(out / "data/ui" / (p.name + "_fui.bytes"), PackageText(reg, p));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gen_ui_packages <manifest folder> <output folder>\n";
    return 2;
  }
  try {
    fs::path in = argv[1], out = argv[2];
    Registry reg;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(in))
      if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      Package p = ReadManifest(f);
      if (reg.packages.count(p.name)) Die(f.string() + ": package " + p.name + " defined twice");
      reg.packages[p.name] = std::move(p);
    }
    for (const auto& [name, p] : reg.packages) Generate(reg, p, out);
    std::string dir = fs::absolute(out / "data").string();
    WriteFile(out / "src/generated_data.cpp",
              "// Generated by gen_ui_packages; do not edit.\n#include \"ui_packages/generated_data.h\"\n\n"
              "namespace ui_packages {\nconst char* GeneratedDataDir() { return " + Json(dir) + "; }\n}\n");
    WriteFile(out / "include/ui_packages/generated_data.h",
              "#pragma once\n// Generated by gen_ui_packages; do not edit.\nnamespace ui_packages {\n"
              "// The folder holding the generated package files (ui/<Package>_fui.bytes).\n"
              "const char* GeneratedDataDir();\n}\n");
  } catch (const std::exception& e) {
    std::cerr << "gen_ui_packages: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
