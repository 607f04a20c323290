#!/usr/bin/env python3
"""Checks that every name the game's content and code look up exists.

    python3 tools/check_data.py [--source SRC] [DATA]

DATA is the content folder (default: data/ beside this tool). With --source
SRC the game's sources under SRC are scanned too, for the sounds, templates,
animator controllers and behaviour trees they name by a literal. Every
broken reference is printed as one line "file: what" naming the file that
holds the reference and the name it looks for; the exit code is 1 when there
is one, 0 otherwise.

What is followed:
- tables to scenes: each campaign level's scene ("PlayScene_" + `playscene`);
  in it, the spawn points ("spawnPoint_" + n under "bornPoint"), the enemies'
  covers ("blindage_" + n under "blindage"), the player's covers (`m_tag` of a
  SceneCover under "barrier") and the turret points (`m_tag` of a SceneCannon
  under "cannons") that the level's wave sheet names;
- tables to tables: each wave's enemy and each enemy's rows (behaviour,
  weapon, item, drops, boss skills, body template);
- sounds: the sound ids of the tables and of the code are rows of allAudio,
  and each row's clip is in audio/clips.json; the clips of scenes and
  templates are there too;
- templates: "template" of scene and template objects, template fields of
  components, template columns of tables, the pools of PREFEB_CONFIG, and the
  literal paths the code instantiates;
- animator controllers of scenes and templates and of the code (anim/);
- behaviour trees the code names (trees/), the tree of each enemy's kind, and
  the points of the enemy's body the tree hangs effects and weapons on;
- chapter pictures of the hall (level_title `level_pic`, both states);
- UI packages: their atlases, and the package items the code names by URL.

The names the code looks up by itself (the scene's point and cover names, the
melee task, the component fields that hold templates, each enemy kind's tree
and controller, the address folders) are read from tools/lookup_names.json,
which the lookup_names program writes from the code.
"""
import csv
import io
import json
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The names the code looks up, as the code has them (see the module's text).
NAMES_FILE = os.path.join(ROOT, "tools", "lookup_names.json")
NAMES_WHERE = "tools/lookup_names.json"


def load_names(path=NAMES_FILE):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


CODE_FOLDERS = ["app", "battle", "combat", "config", "enemies", "framework", "meta", "profile", "screens"]
# Calls of the game's code that take a sound name or a template path (with the position of that
# argument): their literal arguments are the names checked. The check fails when one is no longer called.
SOUND_CALLS = ["PlayEffectByID", "Play3DEffectByID", "PlayEffectDefaultEmitter", "PlayEffectByIDSpecityTime",
               "PlayEffectByIDSpecityTimes", "StopEffectByID"]
TEMPLATE_CALLS = {"Resources::Instantiate": 0, "Resources::Exists": 0, "MakeBeams": 2}


class Table:
    """A table as the game reads it: line 0 a caption, line 1 the keys, then rows keyed by their first cell."""

    def __init__(self, name, text):
        self.name = name
        self.file = "tables/%s.csv" % name
        lines = list(csv.reader(io.StringIO(text)))
        self.keys = lines[1] if len(lines) > 1 else []
        self.rows = [r for r in lines[2:] if r and any(c.strip() for c in r)]
        self.ids = {r[0] for r in self.rows}

    def cell(self, row, key):
        i = self.keys.index(key) if key in self.keys else -1
        return row[i].strip() if 0 <= i < len(row) else "-1"

    def dicts(self):
        return [{k: self.cell(r, k) for k in self.keys} for r in self.rows]


def parts(cell):
    return [p for p in cell.split("|") if p not in ("", "-1")]


class Checker:
    def __init__(self, data, source=None, names=None):
        self.data = data
        self.source = source
        self.names = load_names() if names is None else names
        self.scene = self.names["scene"]
        self.problems = []
        self.tables = {}
        self.templates = {}

    # ---------------------------------------------------------------- helpers
    def report(self, where, text):
        line = "%s: %s" % (where, text)
        if line not in self.problems:
            self.problems.append(line)

    def exists(self, rel):
        return os.path.isfile(os.path.join(self.data, rel))

    def json_file(self, rel):
        try:
            with open(os.path.join(self.data, rel), encoding="utf-8") as f:
                return json.load(f)
        except FileNotFoundError:
            return None
        except (ValueError, UnicodeDecodeError) as e:
            self.report(rel, "is not valid JSON (%s)" % e)
            return None

    def table(self, name):
        if name not in self.tables:
            try:
                with open(os.path.join(self.data, "tables", name + ".csv"), encoding="utf-8") as f:
                    self.tables[name] = Table(name, f.read())
            except FileNotFoundError:
                self.tables[name] = None
        return self.tables[name]

    def need_row(self, where, what, table, value):
        t = self.table(table)
        if t is None:
            self.report(where, "%s \"%s\": there is no table %s" % (what, value, table))
        elif value not in t.ids:
            self.report(where, "%s \"%s\" is not a row of tables/%s.csv" % (what, value, table))

    def need_template(self, where, path):
        if not self.exists("resources/%s.json" % path):
            self.report(where, "template \"%s\" is not in resources/" % path)

    def need_controller(self, where, name):
        if not self.exists("anim/%s.json" % name):
            self.report(where, "animator controller \"%s\" is not in anim/" % name)

    def sounds(self):
        t = self.table("allAudio")
        return {} if t is None else {t.cell(r, "name"): t.cell(r, "path") for r in t.rows}

    def need_sound(self, where, name):
        if name not in self.sounds():
            self.report(where, "sound \"%s\" is not a row of tables/allAudio.csv" % name)

    def clips(self):
        if not hasattr(self, "_clips"):
            v = self.json_file("audio/clips.json")
            self._clips = set(v.get("clips", {})) if isinstance(v, dict) else set()
        return self._clips

    # ---------------------------------------------------------------- objects
    def walk(self, where, objects, visit, path=()):
        for o in objects or []:
            if not isinstance(o, dict):
                continue
            visit(where, o, path)
            self.walk(where, o.get("children"), visit, path + (o.get("name", ""),))

    def check_object(self, where, o, _path):
        if "template" in o:
            self.need_template(where, o["template"])
        for c in o.get("components") or []:
            if not isinstance(c, dict):
                continue
            fields = c.get("fields") or {}
            kind = c.get("type", "")
            if kind == "Animator" and fields.get("controller"):
                self.need_controller(where, fields["controller"])
            if kind == "AudioSource" and fields.get("clip") and fields["clip"] not in self.clips():
                self.report(where, "clip \"%s\" is not in audio/clips.json" % fields["clip"])
            for field in self.names["template_fields"].get(kind, []):
                if fields.get(field):
                    self.need_template(where, fields[field])

    def check_scenes_and_templates(self):
        for folder in ("scenes", "resources"):
            top = os.path.join(self.data, folder)
            for dirpath, _dirs, files in sorted(os.walk(top)):
                for f in sorted(files):
                    if not f.endswith(".json"):
                        continue
                    rel = os.path.relpath(os.path.join(dirpath, f), self.data)
                    v = self.json_file(rel)
                    if not isinstance(v, dict):
                        continue
                    self.check_object(rel, v, ())
                    self.walk(rel, v.get("objects"), self.check_object)
                    self.walk(rel, v.get("children"), self.check_object)

    # ---------------------------------------------------------------- levels
    def scene_names(self, scene):
        """The names of the direct children of each parent name, and the `m_tag` values of each component kind
        below each ancestor name."""
        children, tags = {}, {}

        def visit(_where, o, path):
            children.setdefault(path[-1] if path else "", set()).add(o.get("name", ""))
            for c in o.get("components") or []:
                if isinstance(c, dict) and "m_tag" in (c.get("fields") or {}):
                    for ancestor in path:  # tagged components are gathered from all descendants
                        tags.setdefault((ancestor, c.get("type")), set()).add(str(c["fields"]["m_tag"]))

        self.walk("", scene.get("objects"), visit)
        return children, tags

    def check_levels(self):
        levels = self.table("level")
        if levels is None:
            self.report("tables/level.csv", "the level table is missing")
            return
        for row in levels.dicts():
            n = row["ID"]
            sheet = self.table("level_" + n)
            if sheet is None:
                self.scene_of(levels.file, "level " + n, "PlayScene_" + row["playscene"])
                self.report(levels.file, "level %s has no wave sheet tables/level_%s.csv" % (n, n))
                continue
            self.check_sheet(levels.file, "level " + n, "PlayScene_" + row["playscene"], sheet, sheet.dicts(),
                             [(levels.file, "player_move_point", row.get("player_move_point", "-1"))])
        # The endless mode fights every endless level on one scene; its sheets are the rows of
        # endless_level_all, and its player's covers come from endless_level too.
        endless, waves = self.table("endless_level"), self.table("endless_level_all")
        if endless is not None and waves is not None:
            self.check_sheet(endless.file, "endless mode", "PlayScene_Base", waves, waves.dicts(),
                             [(endless.file, "player_move_point", r.get("player_move_point", "-1"))
                              for r in endless.dicts()] +
                             [(endless.file, "cannon_points", r.get("cannon_points", "-1")) for r in endless.dicts()])

    def scene_of(self, where, label, scene_name):
        scene = self.json_file("scenes/%s.json" % scene_name)
        if scene is None:
            self.report(where, "%s names scene \"%s\", which is not in scenes/" % (label, scene_name))
        return scene

    def check_sheet(self, table_file, label, scene_name, sheet, sheet_rows, points):
        """The wave rows of one sheet against the scene they are fought on; `points` are the further
        (file, column, cell) of player covers ("player_move_point") and turret points ("cannon_points")."""
        scene = self.scene_of(table_file, label, scene_name)
        names, tags = self.scene_names(scene) if isinstance(scene, dict) else ({}, {})
        points = list(points)
        sc = self.scene
        spawn, cover = (sc["spawn_parent"], sc["spawn_prefix"]), (sc["enemy_cover_parent"], sc["enemy_cover_prefix"])
        for w in sheet_rows:
            self.need_row(sheet.file, "wave %s enemy_ID" % w["ID"], "enemy", w["enemy_ID"])
            if w.get("pm_ID", "-1") != "-1":
                self.need_row(sheet.file, "wave %s pm_ID" % w["ID"], "enemy", w["pm_ID"])
            if w.get("cannon_points", "-1") != "-1":
                self.need_row(sheet.file, "wave %s cannon_ID" % w["ID"], "item_use", w.get("cannon_ID", "-1"))
            points.append((sheet.file, "player_move_point", w.get("player_move_point", "-1")))
            if not isinstance(scene, dict):
                continue
            where = "%s (scene %s)" % (sheet.file, scene_name)
            hostage = w.get("pm_ID", "-1") != "-1"
            for column, (parent, prefix) in (("spawn_pos", spawn), ("attack_pos", cover),
                                             ("pm_spawn", spawn), ("pm_move", cover)):
                if column.startswith("pm_") and not hostage:
                    continue  # the hostage's points count only with a hostage
                for p in parts(w.get(column, "-1")):
                    if prefix + p not in names.get(parent, set()):
                        self.report(where, "wave %s %s names \"%s\", not under \"%s\""
                                    % (w["ID"], column, prefix + p, parent))
            centre = w.get("BattleGroundCenter", "-1")
            if centre.isdigit() and sc["centre_prefix"] + centre not in set().union(*names.values()):
                self.report(where, "wave %s BattleGroundCenter names \"%s\", no such object"
                            % (w["ID"], sc["centre_prefix"] + centre))
            for p in parts(w.get("cannon_points", "-1")):
                if p not in tags.get((sc["turret_parent"], sc["turret_component"]), set()):
                    self.report(where, "wave %s cannon_points names turret point %s, no %s under \"%s\" has it"
                                % (w["ID"], p, sc["turret_component"], sc["turret_parent"]))
        if not isinstance(scene, dict):
            return
        for file, column, cell in points:
            if column == "cannon_points":
                parent, component, what = sc["turret_parent"], sc["turret_component"], "turret point"
            else:
                parent, component, what = sc["player_cover_parent"], sc["player_cover_component"], "player cover"
            for p in parts(cell):
                if p not in tags.get((parent, component), set()):
                    self.report("%s (scene %s)" % (file, scene_name),
                                "%s %s names %s %s, no %s under \"%s\" has that m_tag"
                                % (label, column, what, p, component, parent))

    # ---------------------------------------------------------------- tables
    def check_enemies(self):
        enemies = self.table("enemy")
        if enemies is None:
            return
        pools = self.table("PREFEB_CONFIG")
        pool_names = set() if pools is None else {pools.cell(r, "name") for r in pools.rows}
        for e in enemies.dicts():
            where, eid = enemies.file, e["enemy_ID"]
            self.need_row(where, "enemy %s enemyAI_ID" % eid, "enemyAI", e["enemyAI_ID"])
            for column, table in (("wpn_all_ID", "wpn_up"), ("item_ID", "item_use"), ("drop_ID", "drop")):
                if e.get(column, "-1") != "-1":
                    self.need_row(where, "enemy %s %s" % (eid, column), table, e[column])
            if "enemy" + e["enemy_model"] not in pool_names:
                self.report(where, "enemy %s body \"enemy%s\" is not a pool of tables/PREFEB_CONFIG.csv"
                            % (eid, e["enemy_model"]))
        ai = self.table("enemyAI")
        for r in ai.dicts() if ai else []:
            for column in ("skill_1", "skill_2", "skill_3"):
                if r.get(column, "-1") not in ("-1", ""):
                    self.need_row(ai.file, "behaviour %s %s" % (r["ID"], column), "boss_skill", r[column])

    def check_table_names(self):
        audio = self.table("allAudio")
        for r in audio.dicts() if audio else []:
            if r["path"] not in self.clips():
                self.report(audio.file, "sound \"%s\" has no clip \"%s\" in audio/clips.json" % (r["name"], r["path"]))
        pools = self.table("PREFEB_CONFIG")
        for r in pools.dicts() if pools else []:
            self.need_template(pools.file + " pool " + r["name"], r["path"] + r["name"])
        effects = self.table("effectConfig")
        for r in effects.dicts() if effects else []:
            self.need_template("%s effect %s" % (effects.file, r["name"]), r["path"])
            if r["effectVoice"] != "-1":
                self.need_sound("%s effect %s" % (effects.file, r["name"]), r["effectVoice"])
        weapons = self.table("wpnConfig")
        for r in weapons.dicts() if weapons else []:
            where = "%s weapon %s" % (weapons.file, r["wpn_ID"])
            self.need_template(where, "items/" + r["wpn_model"])
            self.need_template(where, "effect/" + r["fire_effect"])
            for column in ("sound_fire", "sound_reload"):
                self.need_sound(where, r[column])
        guide = self.table("guide")
        for r in guide.dicts() if guide else []:
            if r.get("musicId", "-1") != "-1":
                self.need_sound("%s step %s" % (guide.file, r["ID"]), r["musicId"])
        hints = self.table("levelGuide")
        for r in hints.dicts() if hints else []:
            for column in ("arrived", "killed"):
                if r[column] != "-1" and not re.fullmatch(r"-?\d+", r[column]):
                    self.report(hints.file, "hint %s %s \"%s\" is not a tutorial step number"
                                % (r["ID"], column, r[column]))
        chapters = self.table("level_title")
        for r in chapters.dicts() if chapters else []:
            for picture in (r["level_pic"] + ".png", r["level_pic"] + "(1).png"):
                if not self.exists(self.names["icon_folder"] + picture):
                    self.report(chapters.file, "chapter %s picture \"%s\" is not in %s"
                                % (r["ID"], picture, self.names["icon_folder"]))

    # ---------------------------------------------------------------- UI packages
    def packages(self):
        """Package id -> the ids of its items, of every package in ui/."""
        if not hasattr(self, "_packages"):
            self._packages = {}
            for f in sorted(os.listdir(os.path.join(self.data, "ui"))) if os.path.isdir(
                    os.path.join(self.data, "ui")) else []:
                v = self.json_file("ui/" + f) if f.endswith(".json") else None
                if isinstance(v, dict) and "package" in v:
                    self._packages[v.get("id", "")] = (f, v)
        return self._packages

    def check_packages(self):
        for _pid, (f, v) in sorted(self.packages().items()):
            address, folder = self.names["ui_address"], self.names["ui_folder"]
            for atlas in v.get("atlases") or []:
                rel = folder + atlas[len(address):] if atlas.startswith(address) else None
                if rel is None or not self.exists(rel):
                    self.report("ui/" + f, "atlas \"%s\" is not in ui/" % atlas)

    def need_ui_item(self, where, url):
        rest = url[len("ui://"):]
        for pid, (_f, v) in self.packages().items():
            if rest.startswith(pid) and any(i.get("id") == rest[len(pid):] for i in v.get("items") or []):
                return
        self.report(where, "package item \"%s\" is in no package of ui/" % url)

    # ---------------------------------------------------------------- code
    def code_files(self):
        for folder in CODE_FOLDERS:
            for dirpath, _dirs, files in sorted(os.walk(os.path.join(self.source, folder))):
                for f in sorted(files):
                    if f.endswith((".cpp", ".h")):
                        path = os.path.join(dirpath, f)
                        with open(path, encoding="utf-8", errors="replace") as h:
                            yield os.path.relpath(path, self.source), strip_comments(h.read())

    def check_code(self):
        files = list(self.code_files())
        defined = {}  # file -> constant -> value
        for rel, text in files:
            for m in re.finditer(r'\b(k[A-Z]\w*)\s*(?:\[\])?\s*=\s*"([^"]*)"\s*;', text):
                defined.setdefault(rel, {})[m.group(1)] = m.group(2)
        for rel, text in files:
            constants = constants_seen_from(rel, defined)
            for args in calls(text, SOUND_CALLS):
                if "std::string&" in args:
                    continue  # the function's own definition
                for name in literal_names(args, constants, whole_only=False):
                    self.need_sound(rel, name)
            for call, at in TEMPLATE_CALLS.items():
                for args in calls(text, [call]):
                    listed = split_args(args)
                    if len(listed) <= at or "std::string&" in args:
                        continue
                    for name in literal_names(listed[at], constants, whole_only=True):
                        self.need_template(rel, name)
            for args in calls(text, ["SetController"]):
                for name in literal_names(args, constants, whole_only=True):
                    self.need_controller(rel, name)
            for m in re.finditer(r'"(ui://[^"/]+)"', text):
                self.need_ui_item(rel, m.group(1))
        return files

    def check_calls_are_in_the_code(self, files):
        """Each call the code is searched for is made somewhere: a call renamed in the code would
        otherwise leave its names unchecked without a word."""
        for call in SOUND_CALLS + list(TEMPLATE_CALLS) + ["SetController"]:
            if not any(True for text in (t for _r, t in files) for _ in calls(text, [call])):
                self.report("tools/check_data.py", "the code makes no call of %s; bring its list of calls up to date"
                            % call)

    def check_enemy_kinds(self):
        """Each enemy kind's tree and animator controller (the code's, from the names file) exist."""
        for value, k in sorted(self.names["enemy_kinds"].items(), key=lambda item: int(item[0])):
            where = "%s enemy kind %s (%s)" % (NAMES_WHERE, value, k["name"])
            if not self.exists("trees/%s.json" % k["tree"]):
                self.report(where, "behaviour tree \"%s\" is not in trees/" % k["tree"])
            self.need_controller(where, k["controller"])

    def check_enemy_trees(self):
        """Each enemy's kind has a tree (the code's kind table), and the points the tree hangs effects and
        weapons on are objects of the enemy's body."""
        kinds = {value: k["tree"] for value, k in self.names["enemy_kinds"].items()}
        enemies, pools = self.table("enemy"), self.table("PREFEB_CONFIG")
        if enemies is None or pools is None:
            return
        pool_path = {pools.cell(r, "name"): pools.cell(r, "path") + pools.cell(r, "name") for r in pools.rows}
        for e in enemies.dicts():
            where, eid = enemies.file, e["enemy_ID"]
            tree = kinds.get(e["enemy_type"])
            if tree is None:
                self.report(where, "enemy %s kind %s has no behaviour tree" % (eid, e["enemy_type"]))
                continue
            body = pool_path.get("enemy" + e["enemy_model"])
            v = self.json_file("trees/%s.json" % tree)
            if body is None or not isinstance(v, dict):
                continue
            names = self.template_names(body)
            for point in sorted(set(hang_points(v))):
                if point not in names:
                    self.report(where, "enemy %s tree %s hangs on \"%s\", which body \"%s\" lacks"
                                % (eid, tree, point, body))
        self.check_melee_points(kinds)

    def check_melee_points(self, kinds):
        """The points a melee row of `enemyAI` gives its enemies beside each player cover (`atk_distance`
        beyond the cover's stand point, up to half the melee task's width to each side) lie on the floor of
        every battle scene and outside its blocks."""
        enemies, ai = self.table("enemy"), self.table("enemyAI")
        if enemies is None or ai is None:
            return
        melee = self.names["melee"]
        rows = {}
        for e in enemies.dicts():
            tree = self.json_file("trees/%s.json" % kinds.get(e["enemy_type"], ""))
            if isinstance(tree, dict) and melee["task"] in set(task_types(tree)):
                rows.setdefault(e["enemyAI_ID"], []).append(e["enemy_ID"])
        distance = {r["ID"]: r.get("atk_distance", "-1") for r in ai.dicts()}
        scenes = sorted(f[:-5] for f in os.listdir(os.path.join(self.data, "scenes"))
                        if re.fullmatch(r"PlayScene_\d+\.json", f))
        for row, eids in sorted(rows.items()):
            try:
                back = float(distance.get(row, "-1"))
            except ValueError:
                continue
            if back == -1:
                back = melee["default_back"]
            for name in scenes:
                scene = self.json_file("scenes/%s.json" % name)
                if not isinstance(scene, dict):
                    continue
                floors, blocks, covers = scene_ground(scene, self.scene["player_cover_component"])
                for tag, point in covers:
                    for x, z in melee_points(point, back, melee["width"] / 2):
                        if not any(inside(x, z, f) for f in floors) or any(inside(x, z, b) for b in blocks):
                            self.report(ai.file, "behaviour %s (enemy %s) stands at (%.1f, %.1f) beside player "
                                        "cover %s of %s, off its floor" % (row, " ".join(eids), x + 0.0, z + 0.0, tag, name))
                            break

    def template_names(self, path, depth=0):
        """Every object name a template builds, through the templates it includes."""
        if path not in self.templates:
            names = set()
            v = self.json_file("resources/%s.json" % path) if depth < 32 else None

            def visit(_where, o, _path):
                names.add(o.get("name", ""))
                if "template" in o:
                    names.update(self.template_names(o["template"], depth + 1))

            if isinstance(v, dict):
                visit("", v, ())
                self.walk("", v.get("children"), visit)
            self.templates[path] = names
        return self.templates[path]

    def run_code(self):
        """Only the names of the code."""
        self.check_code()
        return self.problems

    def run(self):
        self.check_levels()
        self.check_enemies()
        self.check_table_names()
        self.check_scenes_and_templates()
        self.check_packages()
        self.check_enemy_kinds()
        self.check_enemy_trees()
        if self.source:
            self.check_calls_are_in_the_code(self.check_code())
        return self.problems


def task_types(v):
    """The task types of a tree."""
    if isinstance(v, dict):
        if isinstance(v.get("type"), str):
            yield v["type"]
        for x in v.values():
            yield from task_types(x)
    elif isinstance(v, list):
        for x in v:
            yield from task_types(x)


def yaw_of(o):
    r = o.get("rotation") or [0, 0, 0]
    return math.radians(r[1]) if isinstance(r, list) and len(r) == 3 else 0.0


def scene_ground(scene, cover_component):
    """The floors and blocks of a scene as (x, z, half width, half depth), and its player covers as
    (tag, (stand x, stand z, yaw)): the stand point lies three quarters of the cover's depth ahead of it."""
    floors, blocks, covers = [], [], []

    def walk(objects, ox, oz, oyaw):
        for o in objects or []:
            if not isinstance(o, dict):
                continue
            pos = o.get("position") or [0, 0, 0]
            c, s = math.cos(oyaw), math.sin(oyaw)
            x, z = ox + c * pos[0] + s * pos[2], oz - s * pos[0] + c * pos[2]
            yaw = oyaw + yaw_of(o)
            scale = o.get("scale") or [1, 1, 1]
            for comp in o.get("components") or []:
                kind, fields = comp.get("type"), comp.get("fields") or {}
                if kind in ("NavFloor", "NavObstacle") and isinstance(fields.get("size"), list):
                    box = (x, z, fields["size"][0] * scale[0] / 2, fields["size"][2] * scale[2] / 2)
                    (floors if kind == "NavFloor" else blocks).append(box)
                if kind == cover_component:
                    ahead = scale[2] / 4 * 3
                    covers.append((fields.get("m_tag"), (x + math.sin(yaw) * ahead, z + math.cos(yaw) * ahead, yaw)))
            walk(o.get("children"), x, z, yaw)

    walk(scene.get("objects"), 0.0, 0.0, 0.0)
    return floors, blocks, covers


def melee_points(cover, back, side):
    """The centre and the two outermost points of a melee enemy beside a player cover: `back` behind the
    cover's stand point (away from the player), up to `side` to each side."""
    x, z, yaw = cover
    bx, bz = -math.sin(yaw), -math.cos(yaw)  # the cover's backward direction
    rx, rz = math.cos(yaw), -math.sin(yaw)   # its right
    return [(x + bx * back + rx * d, z + bz * back + rz * d) for d in (0.0, -side, side)]


def inside(x, z, box):
    bx, bz, hw, hd = box
    return abs(x - bx) <= hw and abs(z - bz) <= hd


def hang_points(v):
    """The `m_hangName` fields of a tree's tasks."""
    if isinstance(v, dict):
        fields = v.get("fields") or {}
        if isinstance(fields, dict) and isinstance(fields.get("m_hangName"), str):
            yield fields["m_hangName"]
        for x in v.values():
            yield from hang_points(x)
    elif isinstance(v, list):
        for x in v:
            yield from hang_points(x)


def constants_seen_from(rel, defined):
    """The k-constants a file sees: its own, its header's (or source's), then those defined once elsewhere."""
    seen = {}
    for other, names in defined.items():
        for k, v in names.items():
            seen.setdefault(k, set()).add(v)
    seen = {k: v for k, v in seen.items() if len(v) == 1}
    stem = os.path.splitext(rel)[0]
    for other in (stem + ".h", stem + ".cpp", rel):
        for k, v in defined.get(other, {}).items():
            seen[k] = {v}
    return seen


COMMENT_OR_LITERAL = re.compile(r"""//[^\n]*|/\*.*?\*/|("(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')""", re.S)


def strip_comments(text):
    """The text with // and /* */ comments blanked (string and character literals kept)."""
    return COMMENT_OR_LITERAL.sub(lambda m: m.group(1) or " ", text)


def calls(text, names):
    """The argument text of every call of one of `names`."""
    pattern = re.compile(r"\b(?:%s)\s*\(" % "|".join(re.escape(n) for n in names))
    for m in pattern.finditer(text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            if text[i] == '"':
                i += 1
                while i < len(text) and text[i] != '"':
                    i += 2 if text[i] == "\\" else 1
            elif text[i] == "(":
                depth += 1
            elif text[i] == ")":
                depth -= 1
            i += 1
        yield text[m.end():i - 1]


def split_args(args):
    out, depth, cur, i = [], 0, "", 0
    while i < len(args):
        c = args[i]
        if c == '"':
            j = i + 1
            while j < len(args) and args[j] != '"':
                j += 2 if args[j] == "\\" else 1
            cur += args[i:j + 1]
            i = j + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == "," and depth == 0:
            out.append(cur)
            cur = ""
        else:
            cur += c
        i += 1
    out.append(cur)
    return out


def literal_names(text, constants, whole_only):
    """Names a call argument text gives by literal: every literal (or k-constant) in it; with `whole_only`, only
    when the argument is that literal alone (a literal joined to more text is a prefix, not a name)."""
    text = text.strip()
    if whole_only:
        m = re.fullmatch(r'"([^"\\]*)"', text)
        if m:
            return [m.group(1)]
        m = re.fullmatch(r"(k[A-Z]\w*)", text)
        return sorted(constants.get(m.group(1), ())) if m else []
    names = re.findall(r'"([^"\\]*)"', text)
    for k in re.findall(r"\b(k[A-Z]\w*)\b", text):
        names += sorted(constants.get(k, ()))
    return names


def main(argv):
    args = argv[1:]
    source = None
    if len(args) >= 2 and args[0] == "--source":
        source, args = args[1], args[2:]
    if len(args) > 1 or (args and args[0].startswith("-")):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    data = args[0] if args else os.path.join(ROOT, "data")
    if not os.path.isdir(data):
        print("check_data: no data folder %s" % data, file=sys.stderr)
        return 2
    problems = Checker(data, source).run()
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
