#!/usr/bin/python3
"""Tests of tools/check_data.py: the shipped data and sources hold no broken
name, and a broken name of each kind planted in a scratch copy of the data (or
in a small source tree) is reported with its file and the name.

    tests/scripts/check_data_test.py SOURCE_ROOT [shipped|planted]
"""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
WHICH = sys.argv.pop(1) if len(sys.argv) > 1 else ""
DATA = os.path.join(ROOT, "data")
CHECK = os.path.join(ROOT, "tools", "check_data.py")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))
import check_data  # noqa: E402

class ShippedData(unittest.TestCase):
    def test_every_name_the_content_and_the_code_look_up_exists(self):
        p = subprocess.run([sys.executable, CHECK, "--source", ROOT, DATA], capture_output=True, text=True)
        self.assertEqual(p.stderr, "")
        self.assertEqual(p.stdout, "")
        self.assertEqual(p.returncode, 1 if p.stdout else 0)


# ---------------------------------------------------------------- planting helpers
def read_table(data, name):
    with open(os.path.join(data, "tables", name + ".csv"), encoding="utf-8") as f:
        return list(csv.reader(io.StringIO(f.read())))


def write_table(data, name, lines):
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows(lines)
    with open(os.path.join(data, "tables", name + ".csv"), "w", encoding="utf-8") as f:
        f.write(out.getvalue())


def set_cell(table, row_id, column, value):
    def plant(data):
        lines = read_table(data, table)
        col = lines[1].index(column)
        rows = [r for r in lines[2:] if r and r[0] == row_id]
        assert rows, (table, row_id)
        rows[0][col] = value
        write_table(data, table, lines)
    return plant


def edit_json(rel, change):
    def plant(data):
        path = os.path.join(data, rel)
        with open(path, encoding="utf-8") as f:
            v = json.load(f)
        change(v)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(v, f)
    return plant


def remove(rel):
    return lambda data: os.remove(os.path.join(data, rel))


def top(scene, name):
    return next(o for o in scene["objects"] if o.get("name") == name)


def add_player_cover_named_like_an_enemy_cover(scene):
    top(scene, "barrier")["children"].append(
        {"name": "blindage_9", "components": [{"type": "SceneCover", "fields": {"m_tag": 9}}]})


def drop_turret_point(scene):
    cannons = top(scene, "cannons")
    cannons["children"] = [c for c in cannons["children"] if c["name"] != "cannon_2"]


def rename_controller(player):
    police = next(c for c in player["children"] if c["name"] == "Police")
    animator = next(c for c in police["components"] if c["type"] == "Animator")
    animator["fields"]["controller"] = "no_such_controller"


def both(*plants):
    def plant(data):
        for p in plants:
            p(data)
    return plant


SCENE_1 = "scenes/PlayScene_1.json"
PLAYER = "resources/prefabs/Player.json"
# The hand-kept canvas scene spells its player out; the generated scenes take him from a template.
CANVAS_SCENE = "scenes/PlayScene_Canvas.json"
# The scenes with turrets, in the order the check walks them.
TURRET_SCENES = sorted(f[:-5] for f in os.listdir(os.path.join(DATA, "scenes"))
                       if f.startswith("PlayScene_") and '"items/Cannon"' in open(os.path.join(DATA, "scenes", f)).read())


def waves_of_scene_1(column, holds):
    """(level, wave) of the shipped sheets of scene 1 whose `column` cell `holds` a condition."""
    levels = read_table(DATA, "level")
    found = []
    for level in levels[2:]:
        if not level or level[levels[1].index("playscene")] != "1":
            continue
        lines = read_table(DATA, "level_" + level[0])
        col = lines[1].index(column)
        found += [(int(level[0]), r[0]) for r in lines[2:] if r and holds(r[col])]
    return found


TURRET_2_WAVES = waves_of_scene_1("cannon_points", lambda cell: "2" in cell.split("|"))
assert TURRET_2_WAVES, "no shipped wave of scene 1 names turret point 2"
HOSTAGE_LEVEL, HOSTAGE_WAVE = waves_of_scene_1("pm_ID", lambda cell: cell != "-1")[0]
HOSTAGE_SHEET = "level_%d" % HOSTAGE_LEVEL
WAVES_1 = "tables/level_1.csv (scene PlayScene_1)"

# name, what is planted in the data, the line the check must print for it.
DATA_CASES = [
    ("a level whose scene is missing", set_cell("level", "2", "playscene", "9"),
     'tables/level.csv: level 2 names scene "PlayScene_9", which is not in scenes/'),
    ("a level without its wave sheet", remove("tables/level_3.csv"),
     "tables/level.csv: level 3 has no wave sheet tables/level_3.csv"),
    ("a spawn point the scene lacks", set_cell("level_1", "2", "spawn_pos", "7"),
     WAVES_1 + ': wave 2 spawn_pos names "spawnPoint_7", not under "bornPoint"'),
    ("an enemy cover the scene lacks", set_cell("level_1", "1", "attack_pos", "1|8|3"),
     WAVES_1 + ': wave 1 attack_pos names "blindage_8", not under "blindage"'),
    ("a player's cover of that name is not an enemy cover",
     both(set_cell("level_1", "1", "attack_pos", "9"), edit_json(SCENE_1, add_player_cover_named_like_an_enemy_cover)),
     WAVES_1 + ': wave 1 attack_pos names "blindage_9", not under "blindage"'),
    ("a hostage's cover the scene lacks", set_cell(HOSTAGE_SHEET, HOSTAGE_WAVE, "pm_move", "9"),
     'tables/%s.csv (scene PlayScene_1): wave %s pm_move names "blindage_9", not under "blindage"'
     % (HOSTAGE_SHEET, HOSTAGE_WAVE)),
    ("a hostage's point without a hostage is not read",
     both(set_cell(HOSTAGE_SHEET, HOSTAGE_WAVE, "pm_ID", "-1"), set_cell(HOSTAGE_SHEET, HOSTAGE_WAVE, "pm_spawn", "6")),
     []),
    ("a player's cover the scene lacks", set_cell("level_1", "1", "player_move_point", "1|7"),
     WAVES_1 + ': level 1 player_move_point names player cover 7, no SceneCover under "barrier" has that m_tag'),
    ("the level table's player cover too", set_cell("level", "1", "player_move_point", "5"),
     'tables/level.csv (scene PlayScene_1): level 1 player_move_point names player cover 5, no SceneCover under '
     '"barrier" has that m_tag'),
    ("a turret point the scene lacks", set_cell("level_1", "4", "cannon_points", "1|3"),
     WAVES_1 + ': wave 4 cannon_points names turret point 3, no SceneCannon under "cannons" has it'),
    ("a turret point gone from the scene", edit_json(SCENE_1, drop_turret_point),
     ['tables/level_%d.csv (scene PlayScene_1): wave %s cannon_points names turret point 2, no SceneCannon under '
      '"cannons" has it' % (n, w) for n, w in TURRET_2_WAVES]),
    ("an endless wave's spawn point the endless scene lacks", set_cell("endless_level_all", "1_1", "spawn_pos", "4"),
     'tables/endless_level_all.csv (scene PlayScene_Base): wave 1_1 spawn_pos names "spawnPoint_4", not under '
     '"bornPoint"'),
    ("an endless level's player cover the endless scene lacks",
     set_cell("endless_level", "2", "player_move_point", "1|5"),
     'tables/endless_level.csv (scene PlayScene_Base): endless mode player_move_point names player cover 5, '
     'no SceneCover under "barrier" has that m_tag'),
    ("an endless wave's centre point the endless scene lacks",
     set_cell("endless_level_all", "1_4", "BattleGroundCenter", "4"),
     'tables/endless_level_all.csv (scene PlayScene_Base): wave 1_4 BattleGroundCenter names "CenterPoint_4", '
     'no such object'),
    ("the endless scene missing", remove("scenes/PlayScene_Base.json"),
     'tables/endless_level.csv: endless mode names scene "PlayScene_Base", which is not in scenes/'),
    ("a wave's enemy without its row", set_cell("level_1", "3", "enemy_ID", "4242"),
     'tables/level_1.csv: wave 3 enemy_ID "4242" is not a row of tables/enemy.csv'),
    ("an enemy without its behaviour row", set_cell("enemy", "1001", "enemyAI_ID", "99"),
     'tables/enemy.csv: enemy 1001 enemyAI_ID "99" is not a row of tables/enemyAI.csv'),
    ("an enemy without its weapon row", set_cell("enemy", "1002", "wpn_all_ID", "7"),
     'tables/enemy.csv: enemy 1002 wpn_all_ID "7" is not a row of tables/wpn_up.csv'),
    ("an enemy without its body", set_cell("enemy", "1003", "enemy_model", "m099"),
     'tables/enemy.csv: enemy 1003 body "enemym099" is not a pool of tables/PREFEB_CONFIG.csv'),
    ("a weapon's sound without its row", set_cell("wpnConfig", "1101", "sound_fire", "no_such_shot"),
     'tables/wpnConfig.csv weapon 1101: sound "no_such_shot" is not a row of tables/allAudio.csv'),
    ("a sound without its clip",
     edit_json("audio/clips.json", lambda v: v["clips"].pop("audio/sound/fight_yes")),
     'tables/allAudio.csv: sound "fight_yes" has no clip "audio/sound/fight_yes" in audio/clips.json'),
    ("a weapon model without its template", set_cell("wpnConfig", "1102", "wpn_model", "no_such_gun"),
     'tables/wpnConfig.csv weapon 1102: template "items/no_such_gun" is not in resources/'),
    ("a pool without its template", remove("resources/prefabs/WarnLine.json"),
     'tables/PREFEB_CONFIG.csv pool WarnLine: template "prefabs/WarnLine" is not in resources/'),
    ("a scene object's template that is missing", remove("resources/items/Cannon.json"),
     ['scenes/%s.json: template "items/Cannon" is not in resources/' % s for s in TURRET_SCENES]),
    ("a template's animator controller that is missing", edit_json(PLAYER, rename_controller),
     PLAYER + ': animator controller "no_such_controller" is not in anim/'),
    ("a chapter picture that is missing", remove("assets/Quib/AddressableRes/Icon/chapter_3(1).png"),
     'tables/level_title.csv: chapter 3 picture "chapter_3(1).png" is not in assets/Quib/AddressableRes/Icon/'),
    ("a package atlas that is missing", remove("ui/Hall_atlas0.png"),
     'ui/Hall.json: atlas "Assets/FGUI/Res/Hall_atlas0.png" is not in ui/'),
    ("a tutorial step that is no number", set_cell("levelGuide", "1_1", "killed", "GUIDE_KILLED"),
     'tables/levelGuide.csv: hint 1_1 killed "GUIDE_KILLED" is not a tutorial step number'),
]


def first_clip_scene(data):
    """The first scene (else template) with an AudioSource that names a clip."""
    for folder in ("scenes", "resources"):
        for dirpath, _dirs, files in sorted(os.walk(os.path.join(data, folder))):
            for f in sorted(files):
                with open(os.path.join(dirpath, f), encoding="utf-8") as h:
                    text = h.read()
                if '"AudioSource"' in text and '"clip"' in text:
                    return os.path.relpath(os.path.join(dirpath, f), data)
    return None


def rename_first_clip(v):
    def walk(o):
        if isinstance(o, dict):
            if o.get("type") == "AudioSource" and "clip" in (o.get("fields") or {}):
                o["fields"]["clip"] = "audio/sound/no_such_clip"
                return True
            return any(walk(x) for x in o.values())
        if isinstance(o, list):
            return any(walk(x) for x in o)
        return False
    walk(v)


CLIP_FILE = first_clip_scene(DATA)
DATA_CASES.append(("a scene's clip that is not in the bank", edit_json(CLIP_FILE, rename_first_clip),
                   CLIP_FILE + ': clip "audio/sound/no_such_clip" is not in audio/clips.json'))

# name, a source file planted in a small tree (path, text), the line the check must print for it.
CODE_CASES = [
    ("a sound the code plays", ("combat/hit.cpp", 'void F() { AudioMusicManager::PlayEffectByID("no_such_hit"); }'),
     'combat/hit.cpp: sound "no_such_hit" is not a row of tables/allAudio.csv'),
    ("either sound of a choice", ("enemies/die.cpp",
                                  'void F(bool a) { Play3DEffectByID(a ? "player_die1" : "no_such_die", e); }'),
     'enemies/die.cpp: sound "no_such_die" is not a row of tables/allAudio.csv'),
    ("a sound through a named constant", ("meta/up.cpp", 'constexpr const char* kSound = "no_such_up";\n'
                                                         "void F() { AudioMusicManager::PlayEffectByID(kSound); }"),
     'meta/up.cpp: sound "no_such_up" is not a row of tables/allAudio.csv'),
    ("a template the code instantiates", ("battle/tip.cpp",
                                          'void F() { engine::Resources::Instantiate("common/NoSuchBoard", p); }'),
     'battle/tip.cpp: template "common/NoSuchBoard" is not in resources/'),
    ("a laser template", ("combat/laser.cpp", 'void F() { MakeBeams(s, slot, "effect/NoLaser", true); }'),
     'combat/laser.cpp: template "effect/NoLaser" is not in resources/'),
    ("a package item by URL", ("screens/cost.cpp", 'void F() { icon->SetUrl("ui://ee4hz1whnoitem"); }'),
     'screens/cost.cpp: package item "ui://ee4hz1whnoitem" is in no package of ui/'),
]


def names_with(change):
    """The code's names (tools/lookup_names.json) with one changed, as if the code had changed it."""
    names = check_data.load_names()
    change(names)
    return names


def set_name(*path_and_value):
    *path, value = path_and_value

    def change(names):
        for key in path[:-1]:
            names = names[key]
        names[path[-1]] = value
    return change


NAMES = "tools/lookup_names.json"
# name, a name changed in the code, a pattern every new line matches, the least count of them.
NAMES_CASES = [
    ("a kind's tree the data lacks", set_name("enemy_kinds", "2", "tree", "NoSuchTreeAi"),
     re.escape(NAMES + ' enemy kind 2 (CURE): behaviour tree "NoSuchTreeAi" is not in trees/'), 1),
    ("a kind's controller the data lacks", set_name("enemy_kinds", "7", "controller", "no_anim"),
     re.escape(NAMES + ' enemy kind 7 (BUST): animator controller "no_anim" is not in anim/'), 1),
    ("a spawn parent the scenes lack", set_name("scene", "spawn_parent", "spawnRoot"),
     r'tables/(level_\d+|endless_level_all)\.csv \(scene PlayScene_\w+\): wave [\d_]+ (spawn_pos|pm_spawn) names '
     r'"spawnPoint_\d+", not under "spawnRoot"$', 40),
    ("a player cover component the scenes lack", set_name("scene", "player_cover_component", "Wall"),
     r'.*player_move_point names player cover \d+, no Wall under "barrier" has that m_tag$', 40),
    ("an icon folder without the pictures", set_name("icon_folder", "assets/Elsewhere/"),
     r'tables/level_title\.csv: chapter \d+ picture ".*" is not in assets/Elsewhere/$', 8),
    # The sound sources' clips held to be templates: each is then looked for in resources/.
    ("a component field that holds a template", set_name("template_fields", "AudioSource", ["clip"]),
     r'^(scenes|resources)/.*\.json: template "audio/.*" is not in resources/$', 1),
]


class Planted(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="check-data-")
        cls.clean = os.path.join(cls.scratch, "clean")
        shutil.copytree(DATA, cls.clean)
        cls.baseline = set(check_data.Checker(cls.clean).run())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def copy(self):
        data = tempfile.mkdtemp(prefix="data-", dir=self.scratch)
        shutil.rmtree(data)
        shutil.copytree(self.clean, data)
        self.addCleanup(shutil.rmtree, data)
        return data

    def source(self, files):
        root = tempfile.mkdtemp(prefix="src-", dir=self.scratch)
        self.addCleanup(shutil.rmtree, root)
        for path, text in files:
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text + "\n")
        return root

    def test_a_broken_name_of_each_kind_in_the_data_is_reported(self):
        for name, plant, expected in DATA_CASES:
            with self.subTest(name):
                if not isinstance(expected, list):
                    expected = [expected]
                data = self.copy()
                plant(data)
                new = [line for line in check_data.Checker(data).run() if line not in self.baseline]
                self.assertEqual(new, expected)

    def test_a_broken_name_of_each_kind_in_the_code_is_reported(self):
        for name, file, expected in CODE_CASES:
            with self.subTest(name):
                self.assertEqual(check_data.Checker(self.clean, self.source([file])).run_code(), [expected])

    def test_a_name_changed_in_the_code_is_followed(self):
        for name, change, pattern, least in NAMES_CASES:
            with self.subTest(name):
                new = [line for line in check_data.Checker(self.clean, names=names_with(change)).run()
                       if line not in self.baseline]
                self.assertGreaterEqual(len(new), least, new)
                for line in new:
                    self.assertRegex(line, pattern)

    def test_a_call_the_code_no_longer_makes_is_reported(self):
        calls = check_data.SOUND_CALLS + list(check_data.TEMPLATE_CALLS) + ["SetController"]
        made = "\n".join("void F%d() { %s(x, y, z); }" % (i, c) for i, c in enumerate(calls) if c != "SetController")
        new = [line for line in check_data.Checker(self.clean, self.source([("combat/calls.cpp", made)])).run()
               if line not in self.baseline]
        self.assertEqual(new, ["tools/check_data.py: the code makes no call of SetController; "
                               "bring its list of calls up to date"])

    def test_a_constant_of_the_header_names_the_template_of_its_source(self):
        root = self.source([("battle/board.h", 'static constexpr const char* kBoard = "common/NoBoard";'),
                            ("battle/board.cpp", "void F() { engine::Resources::Instantiate(kBoard); }"),
                            ("meta/other.h", 'static constexpr const char* kBoard = "common/DialogBoard";')])
        self.assertEqual(check_data.Checker(self.clean, root).run_code(),
                         ['battle/board.cpp: template "common/NoBoard" is not in resources/'])

    def test_an_enemy_kind_is_held_to_the_tree_of_the_code_and_its_hang_points(self):
        baseline = set(check_data.Checker(self.clean, ROOT).run())
        cases = [
            ("a kind without a tree", "99", ['tables/enemy.csv: enemy 1001 kind 99 has no behaviour tree']),
            ("the cowboy's tree on a soldier's body", "14",
             ['tables/enemy.csv: enemy 1001 tree CowBoy hangs on "%s", which body "prefabs/enemym001" lacks' % point
              for point in ("Bip001 R Hand", "Bone001", "rocketfirepoint")]),
            ("a kind the body serves", "3", []),
        ]
        for name, kind, expected in cases:
            with self.subTest(name):
                data = self.copy()
                set_cell("enemy", "1001", "enemy_type", kind)(data)
                new = [line for line in check_data.Checker(data, ROOT).run() if line not in baseline]
                self.assertEqual(new, expected)

    def test_a_melee_row_places_its_enemies_on_the_floor_beside_every_player_cover(self):
        baseline = set(check_data.Checker(self.clean, ROOT).run())
        scenes = sorted(f[:-5] for f in os.listdir(os.path.join(DATA, "scenes"))
                        if f.startswith("PlayScene_") and f[10:-5].isdigit())
        # (atk_distance of the zombies' row 4, the scenes where a point of it leaves the floor): 30 passes
        # the far end of the first place's floor (z 30) only; 60 passes every floor.
        cases = [("30", ["PlayScene_1"]), ("60", scenes), ("-1", []), ("2", []), ("0", [])]
        for distance, off in cases:
            with self.subTest(distance):
                data = self.copy()
                set_cell("enemyAI", "4", "atk_distance", distance)(data)
                new = [line for line in check_data.Checker(data, ROOT).run() if line not in baseline]
                for line in new:
                    # the zombies of row 4 (the shield zombie and the zombie woman share it)
                    self.assertRegex(line, r"^tables/enemyAI\.csv: behaviour 4 \(enemy 1009[ 0-9]*\) stands at ")
                self.assertEqual(sorted({line.split(" of ")[-1].split(",")[0] for line in new}), off)

    def test_names_the_code_only_begins_or_only_mentions_are_not_checked(self):
        root = self.source([("combat/gun.cpp",
                             'void F() {\n'
                             '  // AudioMusicManager::PlayEffectByID("commented_out");\n'
                             '  engine::Resources::Instantiate("items/" + model);\n'
                             '  engine::Resources::Instantiate(path, "not/the/path");\n'
                             '}\n'
                             'void AudioMusicManager::PlayEffectByID(const std::string& name) {}')])
        self.assertEqual(check_data.Checker(self.clean, root).run_code(), [])

    def test_the_command_prints_each_line_and_fails(self):
        data = self.copy()
        set_cell("level_1", "2", "spawn_pos", "7")(data)
        p = subprocess.run([sys.executable, CHECK, data], capture_output=True, text=True)
        self.assertEqual(p.returncode, 1)
        self.assertIn(WAVES_1 + ': wave 2 spawn_pos names "spawnPoint_7", not under "bornPoint"',
                      p.stdout.splitlines())
        p = subprocess.run([sys.executable, CHECK, os.path.join(self.scratch, "none")], capture_output=True,
                           text=True)
        self.assertEqual(p.returncode, 2)
        self.assertIn("no data folder", p.stderr)


if __name__ == "__main__":
    classes = {"shipped": [ShippedData], "planted": [Planted]}.get(WHICH, [ShippedData, Planted])
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(c) for c in classes)
    sys.exit(0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1)
