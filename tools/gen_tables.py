#!/usr/bin/env python3
"""Writes the game's sample configuration tables to data/tables/.

Every table is comma-separated text: line 0 a caption, line 1 the column keys,
then one row per line keyed by its first cell. Run from anywhere:
    python3 tools/gen_tables.py [output-folder]
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "tables")

written = []


def fmt(v):
    if isinstance(v, float):
        s = ("%.4f" % v).rstrip("0").rstrip(".")
        return s if s not in ("", "-0") else "0"
    return str(v)


def table(name, caption, keys, rows, raw=False):
    lines = [caption, ",".join(keys)]
    ids = set()
    for r in rows:
        cells = [fmt(v) for v in r]
        assert len(cells) == len(keys), (name, r)
        if not raw:
            for c in cells:
                assert "," not in c and '"' not in c and "\n" not in c, (name, c)
        assert cells[0] != "" and cells[0] not in ids, (name, cells[0])
        ids.add(cells[0])
        lines.append(",".join(cells))
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".csv"), "w", newline="") as f:
        f.write("\n".join(lines) + "\n")
    written.append(name)


# ---------------------------------------------------------------- switches
table("BUILD_CONFIG", "build switches", ["ID", "isGuide", "sdk"], [[1, 0, 0]])
table("GAME_CONFIG", "game settings", ["ID", "gameversion"], [[1, "1.0.0"]])

# ---------------------------------------------------------------- audio
CLASS_SOUND = ["ar", "sr", "mg"]
audio_names = [
    "UI_button", "BG_out_music", "BG_in_music", "BG_sucess", "BG_fail", "wpn_switch", "head_Shot", "hd",
    "UI_levelup_hero", "UI_levelup_wpn", "combo_1", "combo_3", "combo_4", "KillOne", "xx", "meteor",
    "Zombie_Male_Attack01", "Zombie_Male_Attack02", "Zombie_Female_Attack01", "Zombie_Female_Attack02",
    "fight_grenade_fly", "fight_grenade_countdown", "fight_stone_broken", "hit_cover1", "hit_cover2",
    "fight_rpg_waring", "player_femaledie1", "player_femaledie2", "BOSS_dw_die", "player_die1", "player_die2",
    "hit_player1", "hit_player2", "fight_bomb", "fight_rocket", "Zombie_Throw_Att1", "Zombie_Bomb_Dead1",
    "Zombie_Bomb_Dead2", "BOSS_dw_axe_fly", "BOSS_dw_blade-2", "BOSS_warning", "BOSS_dw_defense_1",
    "BOSS_dw_defense_2", "BOSS_dw_pound", "Bullet_BodyImpact", "countdown_tick", "countdown_end",
]
for c in CLASS_SOUND:
    audio_names += ["wpn_fire_" + c, "wpn_reload_" + c]
audio_names += ["wpn_fire_enemy", "wpn_reload_enemy", "wpn_fire_turret", "fight_heart"]
# the player's own sounds: a step, a throw, a kit used, a kill confirmed, its death; a bullet passing by
audio_names += ["player_footstep1", "fight_grenade_throw", "fight_add_hp", "fight_yes", "player_Dead", "fight_bullet_fly"]
music = {"BG_out_music", "BG_in_music", "BG_sucess", "BG_fail"}
table("allAudio", "sound bank", ["ID", "name", "path", "volume"],
      [[i + 1, n, ("audio/music/" if n in music else "audio/sound/") + n, 0.8 if n in music else 1.0]
       for i, n in enumerate(audio_names)])

# ---------------------------------------------------------------- pools
prefabs = [
    ("PlayerGunBullet", "prefabs/", 30), ("EnemyGunBullet", "prefabs/", 30), ("PlayerGrenade", "prefabs/", 3),
    ("EnemyGrenade", "prefabs/", 3), ("ef_shoulei_yujing", "effect/", 3), ("ef_shoulei_yujing_lvse", "effect/", 3),
    ("line", "prefabs/", 1), ("ef_gunfire", "effect/", 5), ("ef_diren_gongji", "effect/", 5),
    ("ef_dimian_bao", "effect/", 5), ("ef_dimian_bao_shadai", "effect/", 5), ("AvatarBomb", "prefabs/", 6),
    ("FireBomb", "prefabs/", 2), ("FireGround", "prefabs/", 2), ("Shrapnel_enemy", "prefabs/", 2),
    ("RP_projectile", "prefabs/", 2), ("RP_projectile_enemy", "prefabs/", 2), ("KingShieldAxe", "prefabs/", 1),
    ("ef_shouji_diren_hongse", "effect/", 5), ("ef_wurenji_shouji", "effect/", 2),
    ("ef_huojiantong_qiangkou01", "effect/", 2), ("EnemyBlood", "prefabs/", 10), ("ZombieBomb", "prefabs/", 2),
    ("ef_huojiantong_baozha", "effect/", 2), ("ef_Youqitong_baozha", "effect/", 2),
    ("ef_quanpingbaozha", "effect/", 1), ("SprayVenom", "prefabs/", 1), ("Storm", "prefabs/", 1),
    ("ef_M_zombie_boss1@storm", "effect/", 1), ("EnemyScanPlane", "prefabs/", 1), ("WarnLine", "prefabs/", 2),
]
prefab_names = {p[0] for p in prefabs}

table("effectConfig", "effects",
      ["ResourceID", "name", "path", "delay", "relyon", "positionType", "position", "directionType", "direction",
       "time", "loop", "effectVoice"],
      [[1, "ef_levelup", "effect/ef_levelup", 0, 0, 1, "0|0|0", 1, "0|0|1", 2, 0, "UI_levelup_hero"],
       [2, "ef_hit_spark", "effect/ef_hit_spark", 0, 1, 2, "0|1.5|0", 0, "0|0|0", 1, 0, -1],
       [3, "ef_smoke_loop", "effect/ef_smoke_loop", 0, 0, 1, "1|0|2", 1, "0|1|0", 3, 1, "fight_bomb"]])

# ---------------------------------------------------------------- items
items = [
    # id, type, value, name, pic, sell, use, buy, get
    (401, 1, 0, "Grenade", "item_grenade", 20, -1, 5, "1|2|3"),
    (402, 1, 0, "Rocket", "item_rocket", 30, -1, 5, "2|4"),
    (403, 1, 0, "MedicalKit", "item_medkit", 25, 12, 5, "1|3|5"),
    (501, 2, 1, "PartKitSmall", "part_kit1", 40, 12, -1, "3|7|12"),
    (502, 2, 2, "PartKitMedium", "part_kit2", 80, -1, -1, "5|9"),
    (503, 2, 3, "PartKitLarge", "part_kit3", 160, 12, 5, "10|20"),
    (611, 3, 1, "BronzeMedal", "medal_bronze", 50, -1, -1, "-1"),
    (612, 3, 2, "SilverMedal", "medal_silver", 100, -1, -1, "-1"),
    (701, 4, 0, "PiercingClip", "clip_piercing", 30, -1, 5, "-1"),
    (702, 4, 0, "ExplosiveClip", "clip_explosive", 30, -1, 5, "-1"),
    (703, 4, 0, "IncendiaryClip", "clip_incendiary", 30, -1, 5, "-1"),
    (901, 9, 0, "AirBomb", "item_airbomb", 60, -1, 5, "-1"),
]
item_type = {i[0]: i[1] for i in items}
table("items", "bag items",
      ["items_ID", "items_type", "items_value", "items_name", "items_describe", "items_pic", "items_sell",
       "items_use", "items_buy", "items_get", "items_get_word"],
      [[i, t, v, n, n + " description", pic, sell, use, buy, get, "Drops in levels " + get.replace("|", " ")]
       for (i, t, v, n, pic, sell, use, buy, get) in items])

# ---------------------------------------------------------------- weapons
NAMES = [["M4A1", "AK47", "SCAR", "AUG", "FAMAS", "G36"],
         ["AWP", "M24", "Barrett", "SVD", "Kar98", "DSR"],
         ["M249", "PKM", "MG42", "RPK", "Minigun", "Negev"]]
TYPE_NAME = ["Assault rifle", "Sniper rifle", "Machine gun"]
PART_ICON = ["barrel", "magazine", "body", "stock", "sight", "trigger", "grip"]
player_guns = []
for c in range(3):
    for i in range(6):
        player_guns.append((1101 + 100 * c + i, c, i))
enemy_guns = [(2101, 0, "EnemyRifle"), (2102, 1, "EnemySniper"), (2103, 2, "EnemyMG"), (2201, 2, "TurretGun"),
              (2104, 0, "RecruitRifle")]

wpn_keys = ["wpn_ID", "wpn_type", "type_name", "wpn_name", "wpn_model", "wpn_config", "wpn_texture", "wpn_introduce",
            "wpn_combat", "highest_level", "highest_star", "wpn_shop_ID", "fire_power", "penetrate", "crit",
            "crit_damage", "headshot_damage", "fire_rate", "magazine_size", "reload_speed", "accuracy",
            "accuracy_angle", "aim_angle", "aim_fov", "stability_angle", "recoil", "max_value", "up_value",
            "down_value", "shake_value", "back_speed", "bullet_nub", "increase_spped", "decrease_speed", "para_1",
            "para_2", "spark_type", "spark_rate", "is_ballistic", "wpn_penetrate", "fire_effect", "sound_fire",
            "sound_reload"] + ["wpn_parts_%d" % p for p in range(1, 8)]
BASE = [  # fire_power, fire_rate (shots a second), magazine, reload, accuracy, recoil, aim_fov
    (30, 10, 30, 2.0, 0.8, 1.0, 40), (120, 1.0, 5, 3.0, 0.95, 3.0, 20), (25, 12.5, 100, 4.0, 0.7, 0.8, 45)]


def gun_row(wid, c, name, i, shop):
    fp, rate, mag, rel, acc, rec, fov = BASE[c]
    s = CLASS_SOUND[c]
    model = "wpn_model_" + name
    return [wid, c + 1, TYPE_NAME[c], name, model, "ui://Icon/" + model, model + "_tex", name + " of the " +
            TYPE_NAME[c].lower() + " class", 100 + 40 * i + 20 * c, 40, 3 + min(i, 3), shop, fp + 5 * i, 0.1 + 0.02 * i,
            0.05 + 0.01 * i, 1.5, 2.0, rate, mag, rel, round(acc + 0.005 * i, 3), 2.0 - 0.1 * i, 5, fov, 1.5, rec,
            6, 0.5, 0.3, 0.2, 3, 1, 2.0, 1.5, 0.5, 0.6, c + 1, 0.3, 1 if c == 1 else 0, 0.1 * c, "ef_gunfire",
            "wpn_fire_" + s, "wpn_reload_" + s] + ["ui://Icon/part_%s_%d" % (PART_ICON[p], c + 1) for p in range(7)]


wpn_rows = [gun_row(w, c, NAMES[c][i], i, 101 + 6 * c + i) for (w, c, i) in player_guns]
# The enemies' guns: (fire rate in shots a second, magazine, damage a hit).
# A soldier's burst lasts shot_lowerlimit..shot_upperlimit seconds, so the
# rifle and the machine gun empty their magazines in a burst or two and reload.
# The recruit's rifle is the first soldier of the tutorial, whose shots never
# miss: slow heavy shots, enough with its two comrades to bring down a player
# who never fires within the level's time, few enough for one who fights back.
ENEMY_GUN = {2101: (1.2, 8, 4), 2102: (1.0, 5, 120), 2103: (4.0, 24, 3), 2201: (2.0, 30, 25), 2104: (0.25, 30, 40)}
for (w, c, n) in enemy_guns:
    r = gun_row(w, c, n, 0, -1)
    rate, magazine, power = ENEMY_GUN[w]
    r[wpn_keys.index("fire_rate")] = rate
    r[wpn_keys.index("magazine_size")] = magazine
    r[wpn_keys.index("fire_power")] = power
    if w == 2104:  # the recruit carries the soldiers' rifle
        r[wpn_keys.index("wpn_model")] = "wpn_model_EnemyRifle"
    r[-9] = "wpn_fire_turret" if w == 2201 else "wpn_fire_enemy"
    r[-8] = "wpn_reload_enemy"
    wpn_rows.append(r)
table("wpnConfig", "weapons", wpn_keys, wpn_rows)

# wpn_up: weapon level rows w*1000+L (row 0 is the default weapon 1101001)
up_keys = ["wpn_all_ID", "wpn_ID", "wpn_lv", "wpn_money", "wpn_combat_add", "fire_power_add", "penetrate_add",
           "crit_add", "fire_rate_add", "magazine_size_add", "reload_speed_add", "accuracy_add", "recoil_add"]
up_rows = []
for (w, c, i) in player_guns:
    for L in range(1, 41):
        up_rows.append([w * 1000 + L, w, L, 100 * L, 10 * (L - 1), 2 * (L - 1), 0.005 * (L - 1), 0.002 * (L - 1),
                        0, L // 10, -0.01 * (L - 1), 0.001 * (L - 1), -0.005 * (L - 1)])
for (w, c, n) in enemy_guns:
    for L in range(1, 11):
        up_rows.append([w * 1000 + L, w, L, 0, 10 * (L - 1), 3 * (L - 1), 0, 0, 0, 0, 0, 0, 0])
table("wpn_up", "weapon levels", up_keys, up_rows)

# cost: materials of an upgrade (cost_type = number of materials)
costs = [(1, []), (2, [(501, 1)]), (3, [(501, 2), (502, 1)]), (4, [(501, 3), (502, 2), (503, 1)])]
cost_rows = []
for cid, mats in costs:
    r = [cid, len(mats)]
    for n in range(3):
        r += [mats[n][0] if n < len(mats) else -1]
    for n in range(3):
        r += [mats[n][1] if n < len(mats) else -1]
    cost_rows.append(r)
table("cost", "upgrade materials", ["cost_ID", "cost_type", "obj_ID_1", "obj_ID_2", "obj_ID_3", "obj_nub_1",
                                    "obj_nub_2", "obj_nub_3"], cost_rows)

# wpn_parts: PartLevelId = w*1000 + part*100 + level; each part raises its own stat
PART_COL = ["penetrate_add", "magazine_size_add", "crit_add", "recoil_add", "accuracy_add", "fire_rate_add",
            "reload_speed_add"]
PART_STEP = [0.01, 1, 0.005, -0.01, 0.002, -0.001, -0.02]
parts_keys = ["PartLevelId", "wpn_parts_type", "wpn_parts_lv", "wpn_combat_add", "fire_power_add", "penetrate_add",
              "magazine_size_add", "crit_add", "recoil_add", "accuracy_add", "fire_rate_add", "reload_speed_add",
              "wpn_up_gold", "wpn_up_diamond", "wpn_success", "cost_ID"]
parts_rows = []
for (w, c, i) in player_guns:
    for p in range(1, 8):
        for L in range(1, 41):
            stats = {k: 0 for k in PART_COL}
            col = PART_COL[p - 1]
            step = PART_STEP[p - 1]
            stats[col] = (L - 1) * step if col != "magazine_size_add" else (L - 1) // 4
            parts_rows.append([w * 1000 + p * 100 + L, p, L, 5 * (L - 1), (L - 1) if p == 1 else 0]
                              + [stats[k] for k in PART_COL]
                              + [200 * L + 50 * c, -1 if L < 20 else 5 + L // 4, 1, 1 + (L - 1) // 10])
table("wpn_parts", "weapon parts", parts_keys, parts_rows)

table("item_special_bullet", "special ammunition",
      ["item_ID", "wpn_ID", "item_type", "item_name", "items_pic", "fixed_damage", "Percent_damage", "item_number",
       "item_price", "item_word"],
      [[701, 1101, 1, "PiercingClip", "clip_piercing", 20, 0.1, 30, 50, "Pierces armour"],
       [702, 1201, 2, "ExplosiveClip", "clip_explosive", 80, 0.2, 5, 80, "Explodes on hit"],
       [703, 1301, 3, "IncendiaryClip", "clip_incendiary", 10, 0.05, 100, 60, "Sets targets on fire"]])

# ---------------------------------------------------------------- battle items
use_keys = ["item_ID", "item_type", "item_name", "item_describe", "item_nub", "item_price", "items_pic",
            "item_range", "item_damage_lower", "item_damage_upper", "item_cool", "item_HP", "shot_gap", "shot_time",
            "shot_wpn", "atk_angle"]
use_rows = [
    [401, 1, "Grenade", "Throw to blast an area", 3, 5, "item_grenade", 5, 200, 300, 3, -1, -1, -1, -1, -1],
    [402, 2, "Rocket", "Fires a rocket", 2, 8, "item_rocket", 4, 400, 600, 5, -1, -1, -1, -1, -1],
    [403, 3, "MedicalKit", "Restores health", 2, 5, "item_medkit", -1, 0.3, 0.4, 10, -1, -1, -1, -1, -1],
    [411, 1, "EnemyGrenade", "Enemy grenade", 1, -1, "item_grenade", 5, 50, 80, 8, -1, -1, -1, -1, -1],
    [412, 2, "EnemyRocket", "Enemy rocket", 1, -1, "item_rocket", 4, 120, 160, 10, -1, -1, -1, -1, -1],
    [413, 3, "EnemyHeal", "Enemy field heal", 1, -1, "item_medkit", 10, 0.2, 0.3, 15, -1, -1, -1, -1, -1],
    [451, 5, "OilDrum", "Explodes when shot", 1, -1, "item_oil", 6, 300, 400, -1, 50, -1, -1, -1, -1],
    [801, 8, "Turret", "Automatic turret", 1, -1, "item_turret", 30, 20, 30, 0, 500, 1, 3, 2201001, 90],
    [802, 8, "HeavyTurret", "Heavy automatic turret", 1, -1, "item_turret2", 35, 40, 50, 0, 800, 2, 3, 2201005, 120],
    [901, 9, "AirBomb", "Calls an air strike", 1, 10, "item_airbomb", 8, 500, 800, 20, -1, -1, -1, -1, -1],
]
# "D%" in a buff's description is replaced by its drawn percentage.
buff_texts = ["Hit points +D%", "Defence +D%", "Weapon damage +D%", "Critical chance +D%", "Experience +D%",
              "Hit points 9999"]
for b, text in enumerate(buff_texts, start=1):
    use_rows.append([600 + b, 6, "Buff%d" % b, text, 1, 5, "buff_%d" % b, -1, 0.1 * b, 0.1 * b, 30,
                     -1, -1, 60, -1, -1])
use_rows.append([609, 6, "UnlimitedKits", "Medical kits without limit", 1, 20, "buff_9", -1, 0, 0, 10, -1, -1, 60,
                 -1, -1])
table("item_use", "battle items", use_keys, use_rows)

table("item_shop", "battle item lots",
      ["ID", "item_ID", "item_name", "item_describe", "item_number", "out_price", "out_unit", "unlock_word", "BUFF"],
      [[1, 401, "Grenade", "Three grenades", 3, 15, 2, "Unlocks at level 1", -1],
       [2, 402, "Rocket", "Two rockets", 2, 20, 2, "Unlocks at level 2", -1],
       [3, 403, "MedicalKit", "Two medical kits", 2, 10, 2, "Unlocks at level 1", -1],
       # the buff board draws one of the listed buffs
       [4, 901, "BattleBuff", "One battle buff for this battle", 1, 30, 2, "Unlocks at level 5",
        "|".join(str(600 + b) for b in range(1, 7))]])

# ---------------------------------------------------------------- enemies
ai_cols = ["aim_crouch", "aim_delay_lowerlimit", "aim_delay_upperlimit", "aim_idle", "aim_lowerlimit", "aim_move",
           "aim_reload", "aim_upperlimit", "atk_distance", "gap_lowerlimit", "gap_upperlimit", "hurt_dodge",
           "idle_lowerlimit", "idle_upperlimit", "move_idle", "reload_no", "reload_yes", "shot_crouch", "shot_fire",
           "shot_lowerlimit", "shot_move", "shot_other", "shot_stay", "shot_upperlimit"]
ai_base = [0.3, 0.5, 1.0, 0.3, 1.0, 0.2, 0.2, 2.0, 30, 1.0, 2.0, 0.2, 1.0, 3.0, 0.5, 0.3, 0.7, 0.3, 0.5, 3, 0.2,
           0.1, 0.4, 6]
ai = [(1, -1, -1, -1), (2, -1, -1, -1), (3, -1, -1, -1), (4, -1, -1, -1), (5, 1305, -1, -1), (6, 1301, 1302, 1303),
      (7, 1306, -1, -1), (8, -1, -1, -1), (9, 2201, 2202, -1),
      # 10 the medic, the grenadier and the drone: their special action (heal,
      # throw, rocket) at one cover stop in three; 11 the cowboy's three skills;
      # 12 the shooter boss, quick to aim and often on the move.
      (10, -1, -1, -1), (11, 1401, 1402, 1403), (12, -1, -1, -1)]
# Timings grow 10% a row; a row listed here takes the timings of another.
ai_timings_of = {9: 4, 10: 1, 11: 2, 12: 1}  # the zombie king is as quick as the zombies
ai_values = {10: {"shot_other": 0.35}, 12: {"shot_other": 0.3, "move_idle": 0.6}}
# Melee rows stand this far beyond the player's cover, within the reach of
# their hands (3) and on the floor of every place.
MELEE_DISTANCE = 2
ai_atk_distance = {4: MELEE_DISTANCE, 5: MELEE_DISTANCE, 9: MELEE_DISTANCE}


def ai_row(a):
    row = [v * (1 + 0.1 * (ai_timings_of.get(a[0], a[0]) - 1)) if isinstance(v, float) else v for v in ai_base]
    row[ai_cols.index("atk_distance")] = ai_atk_distance.get(a[0], row[ai_cols.index("atk_distance")])
    for column, value in ai_values.get(a[0], {}).items():
        row[ai_cols.index(column)] = value
    return [a[0]] + row + list(a[1:])


table("enemyAI", "enemy behaviour", ["ID"] + ai_cols + ["skill_1", "skill_2", "skill_3"], [ai_row(a) for a in ai])

table("boss_skill", "boss skills",
      ["ID", "skill_type", "param_1", "param_2", "param_3", "param_4", "param_5", "param_6", "cd_time"],
      [[1301, 1, 5, 3, 0, 0, 8, 150, 12], [1302, 2, 10, 0, 0, 2, 200, 3, 8], [1303, 3, 0, 0, 1.5, 2, 0, 0, 15],
       [1305, 13, 4, 300, 0, 0.5, 1, 0, 0], [1306, 14, 0, 0, 0, 0, 0, 0, 6], [1304, 1, 3, -2, 0, 0, 8, 150, 12],
       [2201, 4, 0, 1, 1, 3, 2, 1, 10], [2202, 5, 0, 0, 0, 0, 0, 0, 15],
       # the cowboy: fans its guns for param_1 s; lobs a fire bomb (item param_3,
       # flight param_4 s); fires a rocket at speed param_5
       [1401, 7, 3, 0, 0, 0, 0, 0, 8], [1402, 8, 0, 0, 411, 1.2, 0, 0, 10], [1403, 9, 0, 0, 0, 0, 20, 0, 12]])

table("defense", "body-part defence", ["ID", "def_head", "def_body", "def_limbs"], [[1, 0.5, 1.0, 1.2]])

drop_rows = []
for did, entries in [(1, [(5001, 30, 20), (401, 70, 1)]), (2, [(5002, 10, 5), (503, 40, 1), (501, 50, -5)]),
                     (3, [(403, 100, 1)])]:
    ids, weights, nubs = [], [], []
    for n in range(10):
        e = entries[n] if n < len(entries) else (-1, -1, -1)
        ids.append(e[0])
        weights.append(e[1])
        nubs.append(e[2])
    drop_rows.append([did] + ids + weights + nubs)
table("drop", "battle drops", ["ID"] + ["drop_ID%d" % n for n in range(1, 11)] +
      ["drop_weight%d" % n for n in range(1, 11)] + ["drop_nub%d" % n for n in range(1, 11)], drop_rows)
table("drop_bless", "lucky bag", ["ID", "drop_ID1", "drop_nub1"], [[1, 403, 1]])

enemies = [
    # id, model, type, name, level, ai, wpn, item power, item, drop, hp, attack, points
    (1001, "m001", 1, "Soldier", 2, 1, 2101001, 1, -1, 1, 200, 20, 10),
    (1002, "m002", 1, "Grenadier", 3, 1, 2101002, 1, 411, 1, 260, 20, 15),
    (1003, "m003", 3, "Sniper", 4, 2, 2102001, 1, -1, 2, 180, 20, 20),
    (1004, "m004", 6, "Rocketeer", 5, 3, 2101001, 1, 412, 2, 300, 20, 25),
    (1005, "m005", 8, "Hostage", 1, 8, -1, 1, -1, -1, 100, 20, 0),
    # a kidnapper's and a bomber's item power is the length of their countdown
    (1006, "m006", 12, "Kidnapper", 2, 1, 2101001, 25, -1, 3, 250, 20, 30),
    (1007, "m007", 9, "Runner", 3, 1, 2101001, 1, -1, 1, 100, 20, 30),
    (1008, "m008", 1, "Gunner", 4, 1, 2103001, 1, 413, 1, 400, 20, 20),
    (1009, "m009", 18, "Zombie", 5, 4, -1, 1, -1, 1, 220, 20, 10),
    (1010, "m010", 20, "BombZombie", 1, 5, -1, 1, -1, 1, 160, 20, 15),
    (1013, "m013", 13, "KingShield", 4, 6, 2101005, 1, -1, 2, 5000, 20, 200),
    (1011, "m005", 11, "Captive", 1, 8, -1, 1, -1, -1, 100, 20, 0),
    (1012, "m006", 12, "Bomber", 2, 1, 2101001, 20, -1, 3, 250, 20, 30),
    (1022, "m009", 22, "ZombieKing", 6, 9, -1, 1, -1, 2, 3000, 40, 200),
    # the tutorial's first soldier, with the recruit's slow rifle
    (1000, "m001", 1, "Recruit", 1, 1, 2104001, 1, -1, 1, 200, 20, 10),
    (1014, "m001", 2, "Medic", 3, 10, 2101001, 1, 403, 1, 220, 20, 20),  # heals with the medical kit
    (1027, "m002", 4, "Bombardier", 3, 10, 2101002, 1, 411, 1, 260, 20, 15),
    (1028, "m008", 5, "MachineGunner", 4, 1, 2103001, 1, -1, 1, 400, 20, 20),
    (1015, "m006", 7, "Outlaw", 3, 1, -1, 1, -1, 1, 150, 20, 25),
    (1016, "m005", 10, "Civilian", 1, 8, -1, 1, -1, -1, 100, 20, 0),
    (1017, "m014", 14, "Cowboy", 5, 11, 2101003, 1, 412, 2, 4000, 20, 200),
    (1018, "m015", 15, "ShooterBoss", 6, 12, 2101004, 1, 412, 2, 4000, 20, 200),
    (1019, "m011", 16, "Drone", 4, 10, -1, 1, 412, 2, 300, 20, 30),
    (1021, "m009", 19, "ZombieWoman", 5, 4, -1, 1, -1, 1, 200, 20, 10),
    (1023, "m009", 21, "ShieldZombie", 5, 4, -1, 1, -1, 1, 400, 25, 20),
    (1025, "m007", 91, "Chaser", 3, 1, 2101001, 1, -1, 1, 200, 20, 20),
    (1024, "m009", 23, "VenomThrower", 5, 7, -1, 1, -1, 1, 250, 20, 20),  # sprays venom from its covers
    # the hostage that guard levels escort: it stands the enemies' fire for a while
    (1026, "m005", 8, "Escort", 1, 8, -1, 1, -1, -1, 1500, 20, 0),
]
enemy_ids = [e[0] for e in enemies]
# Walking speed; the runner is slower than the others, so that a player on
# its side of the field has the time to bring it down.
ENEMY_SPEED = {1007: 2.0}
table("enemy", "enemies",
      ["enemy_ID", "enemy_model", "enemy_type", "enemy_name", "enemy_LV", "enemy_HP", "enemy_def", "enemy_speed",
       "enemy_atk", "enemyAI_ID", "wpn_all_ID", "item_power", "item_ID", "drop_ID", "enemy_points"],
      [[i, m, t, n, lv, hp, 10, ENEMY_SPEED.get(i, 3.5), atk, a, w, pw, it, d, pts]
       for (i, m, t, n, lv, a, w, pw, it, d, hp, atk, pts) in enemies])

# Every enemy body is pooled under "enemy" + its model (enemies may share one).
prefabs += [("enemy" + m, "prefabs/", 2) for m in dict.fromkeys(e[1] for e in enemies)]
prefab_names = {p[0] for p in prefabs}
table("PREFEB_CONFIG", "spawn pools", ["name", "path", "count"], [list(p) for p in prefabs])

levelguide_keys = ["ID", "arrived", "blood1", "blood1_guide", "enemyname", "fire", "guideKilled", "killed"]
# arrived and killed are tutorial steps started on arrival and on death (-1: none); fire is -1 or a mark
# that the soldier's shots cannot miss.
table("levelGuide", "first-level hints", levelguide_keys, [["1_1", -1, 0.5, 3, "FirstSoldier", "GUIDE_FIRE", 2, -1]])

# ---------------------------------------------------------------- levels
wave_keys = ["ID", "enemy_ID", "wave", "spawn_pos", "attack_pos", "spawn_delay", "enemy_number", "pm_ID", "pm_spawn",
             "pm_delay", "pm_move", "kidnap_ID", "BattleGroundCenter", "player_move_point", "items_multiply",
             "player_blindageHP", "enemy_blindageHP", "cannon_points", "cannon_ID"]
LEVEL_MODES = [1, 1, 3, 4, 6]  # normal, normal, save people, dark kill, boss
# A second place of a chapter that plays another mode: (chapter, place) -> mode.
BUST, GUARD = 2, 5
MODE_OF = {(3, 2): BUST, (5, 2): GUARD, (7, 2): BUST}


def level_mode(chapter, place):
    return MODE_OF.get((chapter, place), LEVEL_MODES[place - 1])


# The waves of the five places of chapter 1: (enemy, wave, number[, captive]).
LEVEL_WAVES = {
    1: [(1001, 1, 2), (1001, 1, 2), (1002, 1, 2), (1001, 2, 1), (1003, 2, 1)],
    2: [(1001, 1, 2), (1003, 1, 2), (1002, 2, 1), (1001, 2, 1), (1008, 2, 1), (1001, 3, 2)],
    # the kidnapper brings its captive (pm_ID, pm_spawn, pm_delay, pm_move) to
    # the scenes' spawnPoint_6
    3: [(1006, 1, 1, (1011, 6, 0, 1)), (1001, 1, 2), (1002, 1, 2), (1001, 2, 1), (1008, 2, 2)],
    # one runner, among the guards of the second wave: its death wins the level, whatever still stands
    4: [(1001, 1, 2), (1002, 1, 2), (1007, 2, 1), (1003, 2, 1), (1008, 2, 1)],
    5: [(1001, 1, 2), (1002, 1, 2), (1001, 2, 1), (1013, 3, 1), (1001, 3, 1)],
}
# A bust level: outlaws to bring down among civilians who run for cover
# (a civilian shot fails the level at once), with their guards.
BUST_WAVES = [(1015, 1, 2), (1016, 1, 1), (1001, 1, 2), (1016, 1, 1), (1015, 2, 2), (1002, 2, 1), (1015, 2, 1)]
# A guard level: the escort (hostage "1") walks to its cover, and its arrival
# brings the enemies into the fight; they fire at it.
GUARD_WAVES = [(1001, 1, 2, (1026, 1, 0, 1, False)), (1001, 1, 2), (1014, 1, 2), (1002, 2, 1), (1001, 2, 1),
               (1008, 2, 1)]
# Soldiers whose numbers grow with the chapter; the others (captives, the
# kidnapper, the bomber, the runner, the boss) stay one of a kind.
ORDINARY = {1001, 1002, 1003, 1004, 1008, 1015}
# The kinds each chapter brings in, one at a time, from that chapter on:
# chapter -> (places, enemy, wave: 0 the last).
NEWCOMERS = [(2, (1, 2, 4), 1014, 0),  # the medic
             (2, (1, 2), 1027, 0),  # the bombardier, who throws grenades
             (3, (1, 2), 1028, 0),  # the machine gunner
             (3, (1,), 1021, 0), (3, (1,), 1009, 0),  # zombies
             (4, (1, 2), 1019, 0),  # the drone
             (4, (1,), 1024, 0),  # the venom thrower
             (5, (1,), 1023, 0), (5, (1,), 1010, 0),  # the shield zombie, the bomb zombie
             (6, (1, 2), 1025, 0)]  # the chaser
# The boss of each chapter's boss level (place 5); the others meet the shield king.
CHAPTER_BOSS = {4: 1017, 6: 1022, 7: 1018}


def chapter_waves(chapter, place, hard=False, mode=None):
    """Chapter 1's waves of a place, harder further on: each two chapters a
    wave comes while one more of the wave before still stands (the release
    threshold `enemy_number` of its ordinary rows), the last wave is joined by
    a grenadier from chapter 3 and by a rocketeer from chapter 5, by the kinds
    the chapters bring in, and in the hard levels a bomber stands beside the
    kidnapper. A bust or guard level takes its own waves."""
    waves = []
    own = {BUST: BUST_WAVES, GUARD: GUARD_WAVES}.get(mode, LEVEL_WAVES[place])
    boss = CHAPTER_BOSS.get(chapter, 1013) if not hard else 1013
    for (eid, wave, number, *captive) in own:
        extra = (chapter - 1) // 2 if eid in ORDINARY else 0
        waves.append((boss if eid == 1013 else eid, wave, number + extra, *captive))
        if hard and captive and captive[0][-1] is not False:
            waves.append((1012, wave, number))
    last = max(w[1] for w in waves)
    if mode in (BUST, GUARD):
        return waves
    if chapter >= 3:
        waves.append((1002, last, 1))
    if chapter >= 5:
        waves.append((1004, last, 1))
    for (since, places, eid, wave) in NEWCOMERS:
        if chapter >= since and place in places:
            waves.append((eid, wave or last, 1))
    return waves


def wave_rows(level, waves, ids=None):
    rows = []
    for k, (eid, wave, number, *captive) in enumerate(waves, start=1):
        rid = ids[k - 1] if ids else k
        # A row with a captive holds the hostage it brings; one held by the
        # row's enemy (its kidnapper) unless the captive says False.
        pm = list(captive[0][:4]) if captive else [-1, -1, -1, -1]
        kidnapped = bool(captive) and captive[0][-1] is not False
        kidnap = "enemy%s" % rid if kidnapped else -1
        # A kidnapper comes in where its captive does.
        spawn = captive[0][1] if kidnapped else 1 + (k - 1) % 3
        rows.append([rid, eid, wave, spawn, "1|2|3", 0.5 * (k - 1), number] + pm + [kidnap,
                     "0|0|20", "1|2|3", 1, 1000, 800, "1|2" if level == 3 else -1, 801 if level != 5 else 802])
    return rows


# Every campaign level (80, the hard ones included) takes the sheet of its place
# and chapter; a hard level is its chapter's twin two chapters on.
def level_place(level):
    idx = (level - 1) % 40
    chapter = idx // 5 + 1 + (2 if level > 40 else 0)
    return chapter, idx % 5 + 1


for level in range(1, 81):
    chapter, place = level_place(level)
    waves = chapter_waves(chapter, place, level > 40, level_mode((level - 1) % 40 // 5 + 1, place))
    if level == 1:
        waves[0] = (1000,) + waves[0][1:]  # the tutorial's first soldier
    table("level_%d" % level, "waves of level %d" % level, wave_keys, wave_rows(place, waves))

# The two turrets of the scene fight on the player's side in the boss levels
# after the first chapter (whose boss level is the tutorial's), heavy ones
# (item 802). No place with hostages, escorts or civilians has them: a
# turret's burst at an enemy meets whoever stands in its way.
def turrets(level):
    chapter, place = level_place(level)
    return ["1|2", 802] if place == 5 and chapter > 1 else [-1, 801]


level_keys = ["ID", "name", "image", "time", "level_mode", "hasBoss", "playscene", "energy", "reward_coin",
              "reward_exp", "obj_1_type", "obj_1_param", "obj_2_type", "obj_2_param", "obj_3_type", "obj_3_param",
              "unlock_1_type", "unlock_1_param", "unlock_2_type", "unlock_2_param", "unlock_3_type",
              "unlock_3_param", "condition_2_type", "condition_2_param", "condition_3_type", "condition_3_param",
              "condition_4_type", "condition_4_param", "player_move_point", "items_multiply", "player_blindageHP",
              "enemy_blindageHP", "cannon_points", "cannon_ID"]
# The combo and head-shot objectives of each place (combo of N kills, N head
# shots), one more of each every three chapters. They count only while the
# battle HUD is open, so never the last kill of a battle.
PLACE_OBJECTIVES = {1: (3, 2), 2: (4, 3), 3: (3, 3), 4: (3, 2), 5: (3, 3)}
level_rows = []
for n in range(1, 81):
    hard = n > 40
    idx = (n - 1) % 40
    chapter, pos = idx // 5 + 1, idx % 5
    mode = level_mode(chapter, pos + 1)
    combo, heads = (p + (level_place(n)[0] - 1) // 3 for p in PLACE_OBJECTIVES[pos + 1])
    level_rows.append([n, ("Hard " if hard else "") + "Chapter%d-%d Outpost" % (chapter, pos + 1),
                       "level_%d" % chapter, 120 + 30 * pos + 10 * (level_place(n)[0] - 1), mode, 1 if mode == 6 else 0, chapter, 5 if not hard else 8,
                       100 + 20 * idx + (100 if hard else 0), 50 + 10 * idx, 1, 0, 2, combo, 3, heads,
                       1, n + 1 if n < 80 else -1, -1, -1, -1, -1, 1, 0, 2, 0, 3, 0, "1|2|3", 1, 1000, 800,
                       *turrets(n)])
table("level", "campaign levels", level_keys, level_rows)

table("level_title", "chapters", ["ID", "level_name", "level_pic", "level_unlock", "reward_number1"],
      [[c, "Chapter %d" % c, "chapter_%d" % c, 5 * (c - 1) + 1, 20 + 10 * c] for c in range(1, 9)])
table("mode", "game modes", ["ID", "ModeName", "LevelCount", "LockState"],
      [[1, "Campaign", 80, 0], [2, "Endless", 0, 1]])

# endless mode: endless levels that grow harder one after the other (past the
# last the spawner plays the last two in turn), their rows keyed "<level>_<k>",
# at most 20 a level. Each wave is fought round a centre point of the endless
# scene ("CenterPoint_<n>", its number in BattleGroundCenter).
ENDLESS_LEVELS = 20


def endless_waves(level):
    """One more soldier and zombie every three levels, a bomb zombie more from
    level 5, a gunner from 4, a rocketeer from 6, and from 5 soldiers with the
    sniper; every four levels one more of the wave before still stands when a
    wave comes (the release threshold `enemy_number`)."""
    more = min((level - 1) // 3, 4)
    press = min(1 + (level - 1) // 4, 4)
    waves = [(1001, 1, press)] * (2 + more) + [(1002, 1, press)]
    waves += [(1009, 2, press)] * (1 + more) + [(1010, 2, press)] * (1 + (level >= 5))
    if level >= 4:
        waves.append((1008, 2, press))
    waves += [(1003, 3, press)] + ([(1004, 3, press)] if level >= 6 else []) + [(1001, 3, press)] * min(level // 5, 3)
    assert len(waves) <= 20, level
    return waves


def endless_rows(level):
    waves = endless_waves(level)
    rows = wave_rows(0, waves, ids=["%d_%d" % (level, k) for k in range(1, len(waves) + 1)])
    first = {}
    for k, row in enumerate(rows):
        wave = row[wave_keys.index("wave")]
        first.setdefault(wave, k)
        # Within a wave the enemies come half a second apart.
        row[wave_keys.index("spawn_delay")] = 0.5 * (k - first[wave])
        row[wave_keys.index("BattleGroundCenter")] = 1 + (wave - 1) % ENDLESS_CENTRES
    return rows


ENDLESS_CENTRES = 3  # the endless scene's centre points
all_rows = []
for L in range(1, ENDLESS_LEVELS + 1):
    all_rows += endless_rows(L)
table("endless_level_all", "endless waves", wave_keys, all_rows)
table("endless_level_all2", "endless waves of the current level", wave_keys, [])
table("endless_level", "endless levels", ["ID", "reward_coin", "player_move_point", "items_multiply",
                                          "player_blindageHP", "enemy_blindageHP", "cannon_points", "cannon_ID"],
      [[L, 50 * L, "1|2|3", 1 + 0.1 * L, 1000, 800 + 50 * (L - 1), -1, 801] for L in range(1, ENDLESS_LEVELS + 1)])
# The bodies made before the first endless level (made at every start, so
# that the first endless wave needs none made); the later levels' further
# bodies are made when their rows load.
table("enemy_endless", "endless pool", ["ID", "enemy_ID", "enemy_nub"],
      [[1, 1001, 4], [2, 1002, 2], [3, 1009, 4], [4, 1010, 2], [5, 1003, 1]])
# The score an endless run starts from: by its level rounded down to ten.
table("endless_point", "endless points", ["ID", "endless_level", "level_point"],
      [[L, L, 150 * L] for L in range(0, ENDLESS_LEVELS + 1, 10)])

# ---------------------------------------------------------------- hero and equipment
table("hero", "heroes", ["hero_ID", "hero_model", "hero_name", "hero_HP", "hero_speed", "hero_crit", "hero_wpn",
                         "hero_def"],
      [[1, 1, "SIMON", 1000, 5, 0.05, 0.1, 20], [2, 2, "LILY", 900, 5.5, 0.08, 0.12, 15],
       [3, 3, "TOM", 1200, 4.5, 0.04, 0.08, 30]])
hero_up_rows = []
for h in (1, 2, 3):
    total = 0
    for L in range(1, 41):
        need = 100 * L if L < 40 else -1
        hero_up_rows.append([h * 1000 + L, h, L, need, total, 20 * (L - 1), 0.01 * (L - 1), 0.001 * (L - 1),
                             0.01 * (L - 1), 2 * (L - 1), (L - 1) // 2])
        total += max(need, 0)
table("hero_up", "hero levels", ["hero_all_ID", "hero_ID", "hero_LV", "hero_MaxEXP", "hero_TotalEXP", "hero_HP_add",
                                 "hero_speed_add", "hero_crit_add", "hero_wpn_add", "hero_def_add", "hero_renew_max"],
      hero_up_rows)

EQUIP = [(201, 1, "Helmet"), (202, 2, "Vest"), (203, 3, "Gloves"), (204, 4, "Boots"), (205, 5, "Medal")]
bonus_cols = ["hero_HP_add", "hero_def_add", "hero_crit_add", "hero_reload_speed_add", "hero_item_cool_add",
              "hero_speed_add", "hero_item_power_add", "hero_wpn_add"]
table("equip", "equipment", ["equip_ID", "equip_type", "equip_name", "equip_pic", "equip_combat"] + bonus_cols,
      [[e, t, n, "equip_" + n.lower(), 50, 50 if t == 2 else 0, 5 if t == 1 else 0, 0.01 if t == 3 else 0,
        -0.05 if t == 3 else 0, -0.05 if t == 5 else 0, 0.1 if t == 4 else 0, 0.05 if t == 5 else 0,
        0.02 if t == 3 else 0] for (e, t, n) in EQUIP])
equip_up_rows = []
for (e, t, n) in EQUIP:
    top = 20 if e == 205 else 5
    for L in range(1, top + 1):
        equip_up_rows.append([e * 1000 + L, e, L, 10 * (L - 1), 20 * (L - 1), 2 * (L - 1), 0.002 * (L - 1),
                              -0.01 * (L - 1), -0.01 * (L - 1), 0.01 * (L - 1), 0.01 * (L - 1), 300 * L,
                              -1 if L < 3 else 10 + L, min(4, 1 + L // 5), 1.0 if L < 4 else 0.5])
table("equip_up", "equipment levels", ["equip_all_ID", "equip_ID", "equip_LV", "equip_combat_add", "hero_HP_add",
                                       "hero_def_add", "hero_crit_add", "hero_reload_speed_add",
                                       "hero_item_cool_add", "hero_speed_add", "hero_item_power_add", "equip_gold",
                                       "equip_diamond", "cost_ID", "equip_success"], equip_up_rows)

table("initial_info", "new player",
      ["ID", "aim_assist", "diamond_nub", "gold_nub", "hero_EXP", "hero_all_ID", "equip_all_ID1", "equip_all_ID2",
       "equip_all_ID3", "equip_all_ID4", "equip_all_ID5", "item_ID1", "item_ID2", "item_ID3", "item_nub1",
       "item_nub2", "item_nub3", "level_no", "music", "sensitivity", "sound_effect", "wpn_all_ID1", "wpn_all_ID2",
       "wpn_all_ID3", "wpn_lv1", "wpn_lv2", "wpn_lv3"],
      [[1, 1, 100, 5000, 0, 1001, 201001, 202001, 203001, 204001, 205001, 401, 402, 403, 3, 2, 2, 1, 1, 50, 1,
        1101001, -1, -1, 1, 1, 1]])

# ---------------------------------------------------------------- rewards and economy
# ObjectInfo types: 1 diamond, 2 gold, 3 weapon, 4 item, 5 energy, 6 VIP
rewards = {}


def reward(rid, entries):
    rewards[rid] = entries


reward(10001, [(2, 2, 500), (4, 401, 1)])
reward(10002, [(2, 2, 1000), (1, 1, 10)])
reward(10003, [(1, 1, 30), (4, 403, 2)])
reward(10100, [(1, 1, 50), (2, 2, 2000)])
reward(10500, [(1, 1, 200), (3, 1201, 1)])
for r in range(1, 7):
    reward(10200 + r, [(1, 1, 60 - 10 * r), (2, 2, 3000 - 400 * r)])
for r in range(1, 6):
    reward(10300 + r, [(2, 2, 500 * r), (4, 501, r)])
for r in range(1, 13):
    reward(10400 + r, [(2, 2, 200 * r)] + ([(4, 502, 1)] if r % 3 == 0 else []))
for r in range(1, 6):
    reward(10600 + r, [(1, 1, 10 * r), (5, 5, 10)])
reward(10701, [(3, 1102, 1), (6, 6, 1)])
reward(10702, [(4, 701, 5), (4, 702, 5), (4, 703, 5)])
MAXR = 4
reward_rows = []
for rid in sorted(rewards):
    e = rewards[rid]
    r = [rid, len(e)]
    for n in range(MAXR):
        r += list(e[n]) if n < len(e) else [-1, -1, -1]
    reward_rows.append(r)
rkeys = ["ID", "reward_nub"]
for n in range(1, MAXR + 1):
    rkeys += ["reward_type%d" % n, "reward_ID%d" % n, "reward_number%d" % n]
table("reward", "rewards", rkeys, reward_rows)

table("online_time_reward", "online time", ["ID", "online_time_seconds", "reward_ID"],
      [[1, 300, 10001], [2, 900, 10002], [3, 1800, 10003]])
# reward_ID1..reward_ID2 is the inclusive range a reward is drawn from: every id
# in it is a reward row (reward_ID1 -1: no reward).
table("endless_reward", "endless stages", ["ID", "points", "reward_ID1", "reward_ID2"],
      [[s, 500 * s * s, 10300 + s, 10300 + min(s + 1, 5)] for s in range(1, 6)])
table("ranking_list", "weekly ranking",
      ["ID", "player_points1", "player_points2", "points_ranking2", "ranking_points", "reward_ID1", "reward_ID2"],
      [[1, 50000, 80000, 1, 500, 10201, 10201], [2, 30000, 49999, 4, 400, 10202, 10202],
       [3, 15000, 29999, 11, 300, 10203, 10203], [4, 8000, 14999, 31, 200, 10204, 10204],
       [5, 2000, 7999, 101, 100, 10205, 10205], [6, 0, 1999, 501, 50, 10206, 10206]])
table("name", "rival names", ["ID", "name_man", "name_woman", "surname_single"],
      [[i + 1, m, w, s] for i, (m, w, s) in enumerate([
          ("Jack", "Anna", "Smith"), ("Leo", "Mia", "Brown"), ("Max", "Zoe", "Clark"), ("Sam", "Ivy", "Hill"),
          ("Ben", "Eva", "Stone"), ("Tom", "Lia", "Ward"), ("Dan", "Amy", "Fox"), ("Ray", "Kim", "Lane")])])

table("physical_strength", "energy purchases", ["ID", "buy_strength", "cost_diamond"],
      [[n, 30, 10 * n] for n in range(1, 11)])
table("physical_strength_renew", "energy regeneration", ["ID", "store_max", "renew_max", "renew_time"],
      [[1, 100, 30, 300]])

# goods: kind -> price and contents (object types as in rewards)
goods = {}


def good(kind, unit, price, contents, rebuy=1, show=1, reward_id=-1, name=None):
    goods[kind] = (unit, price, contents, rebuy, show, reward_id, name or "goods%d" % kind)


good(2, 1, 6.0, [(2, 2, 100000)], name="BigGold")
good(4, 1, 0.99, [(1, 1, 60)], name="DiamondsS")
good(5, 1, 4.99, [(1, 1, 660)], name="DiamondsM")
good(6, 1, 29.99, [(1, 1, 4000)], name="DiamondsXL")
good(25, 1, 19.99, [(1, 1, 1875)], name="DiamondsL")
good(7, 2, 300, [(3, 1201, 1)], name="SniperOffer")
good(9, 1, 0.99, [(4, 403, 2)], name="GuideSkip")
good(12, 1, 0.99, [(3, 1102, 1), (4, 401, 5), (2, 2, 5000)], rebuy=0, name="NewbiePack")
good(13, 1, 9.99, [(3, 1103, 1), (3, 1202, 1)], name="WeaponPackA")
good(14, 1, 14.99, [(6, 6, 1)], rebuy=0, reward_id=10701, name="VipPack")
good(15, 3, 5000, [(4, 401, 3)], name="ItemPack")
good(16, 1, 9.99, [(3, 1302, 1), (3, 1104, 1)], name="WeaponPackB")
good(17, 1, 19.99, [(3, 1203, 1), (3, 1303, 1), (3, 1105, 1)], name="WeaponPackC")
good(18, 2, 20, [(4, 403, 2)], name="RevivePack")
good(33, 2, 30, [(4, 403, 2)], name="RevivePackPlus")
good(23, 2, 50, [(5, 5, 30)], name="EnergyPack")
good(30, 1, 1.99, [], name="OnceMaxLevel")
good(32, 1, 0.49, [(2, 2, 2000)], rebuy=0, name="CheapGift")
good(37, 2, 100, [(4, 501, 5), (4, 502, 2)], name="PartsPack")
for k in (19, 20, 26, 27, 28, 29, 34, 41, 43):
    good(k, 1, 2.99, [(1, 1, 100), (4, 403, 1)], show=2, name="PopOffer%d" % k)
good(44, 1, 4.99, [(2, 2, 30000)], name="GoldOld")
good(45, 1, 9.99, [(1, 1, 500)], name="DiamondsOld")
for (w, c, i) in player_guns:
    unit = 3 if c == 0 else 2
    good(101 + 6 * c + i, unit, (3000 + 2000 * i) if unit == 3 else 99 + 50 * i, [(3, w, 1)], rebuy=0,
         name="Buy" + NAMES[c][i])
goods_rows = []
gkeys = ["ID", "goods_ID", "product_ID", "show_type", "rebuy", "pre_name", "describe", "word_describe", "unit",
         "price", "reward_ID"]
gkeys += ["object_type_%d" % n for n in range(1, 6)] + ["object_ID_%d" % n for n in range(1, 6)] + \
         ["object_nub_%d" % n for n in range(1, 6)]
for kind in sorted(goods):
    unit, price, contents, rebuy, show, rid, nm = goods[kind]
    pad = contents + [(-1, -1, -1)] * (5 - len(contents))
    goods_rows.append([kind, kind, "com.sample.goods%d" % kind, show, rebuy, nm, nm + " pack", "Contains " + nm,
                       unit, price, rid] + [p[0] for p in pad] + [p[1] for p in pad] + [p[2] for p in pad])
table("goods", "goods", gkeys, goods_rows)

shop_rows = []
for n, kind in enumerate([4, 5, 25, 6], start=1):
    shop_rows.append([n, 1, "Diamonds %d" % n, "Diamond pack", "shop_diamond_%d" % n, 0, -1, kind, "Best value",
                      "sell_hot"])
for n, kind in enumerate([2, 44, 15, 37], start=5):
    shop_rows.append([n, 2, "Gold %d" % n, "Gold pack", "shop_gold_%d" % n, 10 * (n - 4), -1, kind, "Save more",
                      "sell_new"])
for n, (w, c, i) in enumerate(player_guns[:8], start=9):
    shop_rows.append([n, 4, NAMES[c][i], "Weapon", "shop_wpn_%d" % w, 0, TYPE_NAME[c], 101 + 6 * c + i, "Weapon",
                      "sell_wpn"])
table("shop", "shop pages", ["ID", "type", "name", "describe", "pic", "discount_nub", "wpn_type_describe", "goods_ID",
                             "sell_describe", "sell_icon"], shop_rows)
table("gifts", "pop-up gifts", ["ID", "name", "pic_popo_up", "describe", "script", "goods_ID"],
      [[1, "Newbie gift", "pop_newbie", "For new players", "PresentModel", 12],
       [2, "VIP gift", "pop_vip", "Daily VIP bonus", "PresentModel", 14],
       [3, "Revive gift", "pop_revive", "Two medical kits", "PresentModel", 18]])

# missions: daily (type 1) and main chains (type 2)
mission_rows = []
mid = 1
for cond, count in [(101, 1), (102, 50), (105, 10), (109, 1)]:
    mission_rows.append([mid, 1, mid, 0, "Daily %d" % mid, "Daily task %d" % mid, cond, 1, count,
                         2, 2, 200 * mid, -1, -1, -1, -1, -1, -1])
    mid += 1
# chain 4 follows chain 2 with no chain 3 between: it is never reached
for chain, conds in [(1, [(103, 1), (103, 5), (103, 10)]), (2, [(104, 100), (104, 500)]), (4, [(104, 1)])]:
    for step, (cond, count) in enumerate(conds):
        mission_rows.append([mid, 2, mid, chain, "Main %d-%d" % (chain, step + 1), "Main task", cond, 2, count,
                             1, 1, 10 * (step + 1), 4, 501, 1, -1, -1, -1])
        mid += 1
table("mission", "missions", ["ID", "mission_type", "mission_ID", "mission_main_type", "mission_name",
                              "mission_describe", "mission_complete", "mission_complete_type",
                              "mission_complete_number", "mission_reward_type1", "mission_reward_ID1",
                              "mission_reward_number1", "mission_reward_type2", "mission_reward_ID2",
                              "mission_reward_number2", "mission_reward_type3", "mission_reward_ID3",
                              "mission_reward_number3"], mission_rows)

# active: reward_nub is how many Reward members the server's element at the
# same position carries (the game server's fixture data/server/activities.json).
table("active", "activity rewards", ["ID", "reward_nub"],
      [[n, c] for n, c in enumerate([2, 2, 1, 0, 1, 2, 1, 1], start=1)])
# (mode, day-chapter, number in chapter, read type, condition kind, target)
am_tasks = [
    (1, 1, 1, 2, 7, 5), (1, 1, 2, 2, 10, 10), (1, 2, 1, 2, 4, 3), (1, 2, 2, 2, 9, 2),
    (2, 1, 1, 1, 11, 1),
    (3, 1, 1, 1, 12, 1),
    (4, 1, 1, 2, 7, 10), (4, 1, 2, 1, 8, 5),
    (5, 1, 1, 2, 0, 5), (5, 1, 2, 2, 0, 10),
    (6, 1, 1, 2, 1, 10), (6, 1, 2, 2, 3, 20),
    (7, 1, 1, 2, 13, 3), (7, 1, 2, 2, 14, 20),
]
am_rows = [[i, mode, day, num, "Activity task %d" % i, read, kind, target]
           for i, (mode, day, num, read, kind, target) in enumerate(am_tasks, start=1)]
table("active_mission", "activity tasks", ["id", "active_mode", "active_days", "active_mission_type",
                                           "active_mission_describe", "mission_complete_type",
                                           "active_mission_complete", "active_mission_complete_number"], am_rows)

# monthly sign-in: one table per month length, plus the running total
for days in range(28, 32):
    rows = []
    for d in range(1, days + 1):
        kind = d % 4
        if kind == 0:
            rows.append([d, 2, 2, 500 + 50 * d, 1 if d % 7 == 0 else ""])
        elif kind == 1:
            rows.append([d, 1, 1, 10 + d, 1 if d % 7 == 0 else ""])
        elif kind == 2:
            rows.append([d, 4, 401 + d % 3, 1 + d // 10, 1 if d % 7 == 0 else ""])
        else:
            rows.append([d, 3, 1301, 1, ""] if d == days - 1 else [d, 4, 501, 2, ""])
    table("sign_in_%d" % days, "sign-in of a %d-day month" % days, ["ID", "items_type", "items_ID", "items_nub",
                                                                    "VIP_level"], rows)
total_rows = []
for d in range(1, 41):
    total_rows.append([d, 2, 2, 2, 500 * d, 4, 403, 1, "Gold", "MedicalKit", 2, 2])
table("sign_in_total", "sign-in totals", ["day", "items_nub", "items_type1", "items_ID1", "items_nub1",
                                          "items_type2", "items_ID2", "items_nub2", "items_name1", "items_name2",
                                          "items_type", "items_ID"], total_rows)

table("language", "texts", ["ID", "word"],
      [[n, "Locked: pass level 10 to open" if n == 65 else "Text %d" % n] for n in range(1, 71)])
table("tips", "loading tips", ["ID", "tips_word"],
      [[1, "Take cover to reload safely."], [2, "Head shots deal extra damage."],
       [3, "Upgrade weapon parts in the arsenal."], [4, "Oil drums explode when shot."],
       [5, "Medical kits restore part of your health."]])

guide_keys = ["ID", "level", "level_out", "guide_order", "guide_step", "together", "conditions_start",
              "conditions_finish", "skip", "skipNext", "musicId", "god_state", "start_UI", "unlock_UI", "wpn_ID",
              "send_diamond", "goods_ID", "pause", "masking", "button", "finger", "finger_X", "finger_Y",
              "finger_ctrl", "dialog", "dialog_X", "dialog_Y", "guide_word", "camera", "camera_object",
              "camera_word", "ingore", "BUFF"]
# unlock_UI is a number: during a step, interfaces with a higher id stay locked.
table("guide", "older tutorial", guide_keys,
      [[1, 1, -1, 1, 1, 0, 1, 2, 0, 2, -1, 1, -1, -1, -1, 0, -1, 1, 1, -1, 1, 0, 0, 0, 1, 0, 0, "Drag to aim", -1, -1,
        -1, 0, -1],
       [2, 1, -1, 1, 2, 0, 2, 3, 0, 3, -1, 1, -1, -1, -1, 0, -1, 1, 1, -1, 1, 100, 0, 0, 1, 0, 0, "Tap to fire", -1,
        -1, -1, 0, -1],
       [3, 2, -1, 2, 1, 0, 3, 23, 1, -1, -1, 0, -1, 5, 1201, 50, 9, 0, 1, -1, 0, 0, 0, 0, 1, 0, 0,
        "Try the sniper rifle", 1, 1, "Cam_1", 0, -1]])

# action state machine: BehaveID + EventID -> EndBehaveID with ConditionID (0 reject, 1 allow, 2 break, 3 force).
# No row restarts an action from an event its own start sends (run: 1, grenade throw: 7), and none is for
# Idle and event 0 (the machine's event before the first one is consumed). The revive (up-action 3, or 1001)
# ends the death with an Allow row, so its end runs; while dead, fire, reload and swap are rejected.
IDLE, RUN, FIRE, CROUCH, RELOAD, SWAP, GAIM, GFIRE, SLIDE, DEAD = 0, 1, 2, 3, 4, 5, 6, 7, 9, 10
RAIM, RFIRE, AVATAR, FCROUCH, VICTORY, REBORN, UPIDLE = 100, 101, 102, 999, 1000, 1001, -10
st = []
common = [(GAIM, GAIM, 1), (RAIM, RAIM, 1), (AVATAR, AVATAR, 1)]
for b, moves in [(IDLE, [(FIRE, FIRE, 1), (CROUCH, CROUCH, 1), (RUN, RUN, 1)] + common),
                 (FIRE, [(FIRE, FIRE, 1), (IDLE, IDLE, 1), (CROUCH, CROUCH, 1), (RUN, RUN, 1)] + common),
                 (CROUCH, [(IDLE, IDLE, 1), (FIRE, FIRE, 1), (RUN, RUN, 1)] + common),
                 (RUN, [(SLIDE, SLIDE, 2)]), (SLIDE, [(CROUCH, CROUCH, 1)]),
                 (GAIM, [(GFIRE, GFIRE, 1), (IDLE, IDLE, 2)]), (GFIRE, [(CROUCH, CROUCH, 1)]),
                 (RAIM, [(RFIRE, RFIRE, 1)]), (RFIRE, [(CROUCH, CROUCH, 1)]), (AVATAR, [(CROUCH, CROUCH, 1)]),
                 (UPIDLE, [(RELOAD, RELOAD, 1), (SWAP, SWAP, 1)]), (RELOAD, [(UPIDLE, UPIDLE, 1)]),
                 (SWAP, [(UPIDLE, UPIDLE, 1)]),
                 (DEAD, [(CROUCH, CROUCH, 1), (REBORN, CROUCH, 1), (RUN, RUN, 1), (FIRE, FIRE, 0),
                         (RELOAD, RELOAD, 0), (SWAP, SWAP, 0)])]:
    for (e, end, cond) in moves:
        st.append((b, e, end, cond))
for b in (IDLE, RUN, FIRE, CROUCH, GAIM, GFIRE, SLIDE, RAIM, RFIRE, AVATAR):
    st += [(b, DEAD, DEAD, 3), (b, VICTORY, VICTORY, 3), (b, FCROUCH, CROUCH, 3)]
table("StateTranslate", "player action transitions", ["ID", "BehaveID", "EventID", "EndBehaveID", "ConditionID"],
      [[n + 1, b, e, end, c] for n, (b, e, end, c) in enumerate(st)])

cam_keys = ["ID", "Enable", "targetObj", "moveSpeed", "moveType", "moveDelay", "rotateSpeed", "rotateType",
            "rotateDelay", "TargetFOV", "ChangeType", "ChangeTime", "ChangeDelay", "FadeIn", "FadeOut",
            "disenableTime"]
table("CameraConfig", "camera moves", cam_keys,
      [["Cam_1", 1, 1, 5, 1, 0, 90, 1, 0, 40, 1, 0.5, 0, 0.3, 0.3, 2],
       ["Cam_2", 0, 1, 5, 1, 0, 90, 1, 0, 50, 1, 0.5, 0, 0.3, 0.3, 2],
       ["Cam_3", -1, 1, 5, 1, 0, 90, 1, 0, 50, 1, 0.5, 0, 0.3, 0.3, 2],
       # a cut to marker 1: jump, turn and zoom at once, over at once
       ["Cam_4", 1, 1, 5, 2, 0, 90, 2, 0, 35, 2, 0.5, 0, -1, -1, 0]])

# Sample: push points as JSON; quotes are doubled so the commas stay inside the cell.
sample_json = '{"1":[{"missionid":"all","rate":1,"payPoint":[12,13]}]}'
table("Sample", "push points", ["ID", "Sample"], [[0, '"' + sample_json.replace('"', '""') + '"']], raw=True)

print("wrote %d tables to %s" % (len(written), OUT))
