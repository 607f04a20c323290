#!/usr/bin/env python3
"""Writes the battle scenes PlayScene_1 .. PlayScene_8 and the endless
mode's PlayScene_Base to data/scenes/.

Each chapter fights in its own place, described below in a few lines: the
ground, the player's covers, the enemies' covers, where the waves come in,
the walls and containers they walk round, the oil drums, the turret points
and, for the chapters' boss levels, an open boss ground. What every battle
scene carries besides (the player, his HUD overlays, the spawner, the game
mode, the touch controls, the tutorial's close-up rig) is written once here.
The endless scene carries the older canvas HUD (the template
battleui/CanvasHUD, shared with PlayScene_Canvas) and its item choice in
place of the HUD overlays, and the endless score keeper.

Names the game looks up:
  barrier/<cover>           the player's covers, keyed by SceneCover.m_tag
                            (never by name: they are named "cover_<tag>", and
                            "barrier_shiTou" for the stone one enemies chip)
  blindage/blindage_<n>     the enemies' covers, the only objects whose name
                            holds "blindage_"; <n> is an `attack_pos` or
                            `pm_move` entry of the level sheets
  bornPoint/spawnPoint_<n>  spawn points (`spawn_pos`, `pm_spawn`); spawnPoint_6
                            is the kidnapper's and its captive's
  cannons/cannon_<n>        turret points (`cannon_points`)
  crates/oilDrum_<n>        drums that blow up when shot (layer Crate); the
                            first of the first place is "Pf_Crate01_Guide",
                            as the tutorial's camera names it

Run from anywhere:
    python3 tools/gen_scenes.py [output-folder]
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "scenes")

# Layer numbers of the game (see enemies/enemy_components.cpp).
EMPTY, CRATE, PLAYER_COVER = 12, 13, 17
OIL_DRUM_ITEM = "451"  # item_use row: hit points, blast range and damage
PLAYER_TEMPLATE = "prefabs/Player"
CAPTIVE_POINT = 6  # the spawn point of the save-people levels' kidnapper

# ------------------------------------------------------------------ the places
# Every place faces the player down +z from the origin.
#   floor      (width, depth, centre z) of the walkable ground
#   covers     the player's covers: (tag, x, z); "stone" names the tag of the
#              stone cover whose pieces enemy bullets chip
#   enemy      the enemies' covers blindage_1.., (x, z); enemies take their
#              places just behind the point, a low breakable wall before them.
#              A cover listed in "crouch" is on the Empty layer: enemies
#              crouch to fire there
#   spawns     spawnPoint_1.., (x, z)
#   captive    spawnPoint_6, where a kidnapper brings its captive: (x, z,
#              facing); the kidnapper holds it from a step behind, so the
#              captive is turned aside (facing, degrees about the up axis;
#              180 faces the player) and the kidnapper's head shows beside
#              its captive's from the covers before it
#   blocks     walls and containers, (x, z, width, depth, height)
#   drums      oil drums, (x, z)
#   cannons    turret points cannon_1.., (x, z)
#   centre     the battle ground's centre (x, z)
#   boss       the boss ground: (n, radius): the boss of a chapter's boss
#              level runs to blindage_<n> and leaps at the player from there,
#              so no block stands within radius of it nor on its line to him
#   camera     the level camera Cam_1: position and angles
PLACES = {
    1: dict(  # outpost: the first steps, levels 1-5 and the tutorial
        floor=(60, 60, 0),
        covers=[(1, -6, 6), (2, 0, 6), (3, 6, 6), (4, 12, 6)], stone=4,
        enemy=[(-6, 16), (0, 16), (6, 16), (12, 20), (-12, 22), (18, 26)],
        spawns=[(-4, 22), (4, 22), (12, 22), (-14, 28), (16, 28)],
        captive=(0, 24, 140),
        blocks=[(-16, 18, 4, 2, 2.5), (20, 16, 3, 6, 2.5)],
        drums=[(3, 18)], guide=(6, 14),
        cannons=[(-9, 4), (9, 4)],
        centre=(12, 24), boss=(1, 4),
        camera=((4.0, 3.0, -2.0), (15.0, -20.0, 0.0))),
    2: dict(  # harbour: containers stacked across the quay
        floor=(64, 70, 8),
        covers=[(1, -7, 6), (2, 0, 7), (3, 7, 6), (4, -12, 5)], stone=2,
        enemy=[(-8, 17), (0, 19), (8, 17), (-14, 24), (14, 24), (0, 30)],
        spawns=[(-10, 32), (0, 36), (10, 32), (-22, 28), (22, 28)],
        captive=(5, 22, 140),
        blocks=[(-4, 24, 6, 2.4, 2.6), (6, 26, 6, 2.4, 2.6), (-18, 18, 2.4, 6, 2.6), (18, 19, 2.4, 6, 2.6)],
        drums=[(-4, 19), (10, 21)],
        cannons=[(-10, 3), (10, 3)],
        centre=(0, 28), boss=(1, 4),
        camera=((-5.0, 4.0, -3.0), (18.0, 20.0, 0.0))),
    3: dict(  # village street: houses close the sides, the road bends
        floor=(44, 80, 14),
        covers=[(1, -5, 6), (2, 0, 5), (3, 5, 6), (4, 9, 8)], stone=1,
        enemy=[(-6, 15), (2, 17), (8, 15), (-3, 24), (7, 26), (-8, 32)],
        spawns=[(-6, 38), (4, 40), (10, 34), (-14, 30), (14, 42)],
        captive=(-6, 23, 220),
        blocks=[(-16, 20, 8, 10, 4), (16, 22, 8, 8, 4), (2, 30, 8, 2, 3), (-12, 36, 6, 3, 3)],
        drums=[(4, 15), (-5, 26)],
        cannons=[(-8, 3), (8, 3)],
        centre=(0, 26), boss=(1, 4),
        camera=((3.0, 3.5, -2.0), (14.0, -12.0, 0.0))),
    4: dict(  # desert camp: low walls spread far, long sight lines
        floor=(80, 80, 10),
        covers=[(1, -8, 6), (2, 0, 6), (3, 8, 6), (4, 16, 7)], stone=3,
        enemy=[(-10, 18), (0, 20), (10, 18), (-20, 26), (20, 26), (0, 34)],
        spawns=[(-16, 36), (0, 42), (16, 36), (-30, 30), (30, 30)],
        captive=(-1, 28, 140),
        blocks=[(-6, 28, 5, 1.5, 1.8), (8, 30, 5, 1.5, 1.8), (-24, 20, 2, 5, 2.2), (24, 20, 2, 5, 2.2)],
        drums=[(5, 20), (-14, 22)],
        cannons=[(-12, 4), (12, 4)],
        centre=(0, 30), boss=(1, 4),
        camera=((6.0, 5.0, -4.0), (20.0, -25.0, 0.0))),
    5: dict(  # factory yard: machine blocks split the yard in lanes
        floor=(56, 64, 10),
        covers=[(1, -6, 6), (2, 0, 6), (3, 6, 6), (4, -12, 7)], stone=2,
        enemy=[(-9, 16), (0, 17), (9, 16), (-15, 25), (15, 25), (0, 28)],
        spawns=[(-12, 34), (0, 36), (12, 34), (-22, 20), (22, 20)],
        captive=(0, 24, 140),
        blocks=[(-4, 23, 3, 5, 3), (5, 23, 3, 5, 3), (-20, 30, 6, 3, 3), (20, 30, 6, 3, 3), (0, 32, 4, 2, 2.5)],
        drums=[(-4, 17), (6, 18)],
        cannons=[(-9, 3), (9, 3)],
        centre=(0, 26), boss=(1, 4),
        camera=((-4.0, 3.5, -2.5), (15.0, 18.0, 0.0))),
    6: dict(  # forest clearing: trunks and rocks all over
        floor=(70, 70, 10),
        covers=[(1, -7, 7), (2, 0, 6), (3, 7, 7), (4, 13, 5)], stone=1,
        enemy=[(-8, 18), (1, 18), (9, 19), (-16, 24), (16, 23), (-2, 29)],
        spawns=[(-12, 36), (2, 38), (14, 35), (-26, 28), (26, 30)],
        captive=(-7, 28, 220),
        blocks=[(-4, 24, 1.5, 1.5, 5), (5, 25, 1.5, 1.5, 5), (-12, 30, 4, 3, 2), (12, 30, 3, 4, 2),
                (-20, 18, 1.5, 1.5, 5), (20, 17, 1.5, 1.5, 5)],
        drums=[(5, 19)],
        cannons=[(-10, 4), (10, 4)],
        centre=(0, 28), boss=(1, 4),
        camera=((5.0, 3.0, -2.0), (12.0, -22.0, 0.0))),
    7: dict(  # snow base: bunkers on a wide white field
        floor=(76, 76, 12),
        covers=[(1, -8, 6), (2, -1, 7), (3, 6, 6), (4, 12, 7)], stone=3,
        enemy=[(-9, 19), (0, 21), (9, 19), (-18, 28), (18, 28), (0, 36)],
        spawns=[(-14, 40), (0, 44), (14, 40), (-28, 34), (28, 34)],
        captive=(-2, 24, 140),
        blocks=[(-9, 27, 6, 4, 3), (9, 27, 6, 4, 3), (0, 31, 4, 2, 2), (-24, 22, 3, 6, 3), (24, 22, 3, 6, 3)],
        drums=[(-5, 21), (5, 22)],
        cannons=[(-11, 4), (11, 4)],
        centre=(0, 32), boss=(1, 4),
        camera=((-6.0, 4.5, -3.0), (18.0, 22.0, 0.0))),
    8: dict(  # city square: a ring of ruins round the square
        floor=(72, 72, 12),
        covers=[(1, -7, 6), (2, 0, 7), (3, 7, 6), (4, -13, 6)], stone=4,
        enemy=[(-8, 18), (0, 20), (8, 18), (-16, 27), (16, 27), (0, 34)],
        spawns=[(-12, 40), (0, 42), (12, 40), (-26, 32), (26, 32)],
        captive=(0, 28, 140),
        blocks=[(-15, 23, 3, 3, 4), (15, 23, 3, 3, 4), (-6, 30, 5, 2, 3), (6, 30, 5, 2, 3),
                (-22, 36, 6, 3, 4), (22, 36, 6, 3, 4)],
        drums=[(3, 19), (-10, 28)],
        cannons=[(-10, 3), (10, 3)],
        centre=(0, 28), boss=(1, 4),
        camera=((4.0, 4.0, -3.0), (16.0, -18.0, 0.0))),
}
# The endless mode's ground: every endless wave sheet names covers, spawn
# points and enemy covers 1 to 3, and no turret point.
ENDLESS = dict(  # training yard, open all round
    floor=(60, 60, 8),
    covers=[(1, -6, 6), (2, 0, 6), (3, 6, 6)], stone=2,
    enemy=[(-7, 17), (0, 18), (7, 17)],
    spawns=[(-10, 28), (0, 30), (10, 28)],
    blocks=[(-16, 20, 4, 2, 2.5), (16, 20, 4, 2, 2.5)],
    drums=[(4, 19)],
    cannons=[],
    centre=(0, 22), boss=(2, 4),
    # the centre points of the endless waves (1, 2, 3 in turn): the middle, then either side
    centres=[(0, 22), (-8, 21), (8, 21)],
    camera=((4.0, 3.0, -2.0), (15.0, -20.0, 0.0)),
    canvas=True)
# The player's cover: its size (a point three quarters of its depth behind it
# is where the player stands).
COVER_SCALE = [3, 1.2, 2]
# The enemies' low wall. Enemies stand 1.5 behind their cover point, on it
# and 1.5 to either side (the trees' defaults); the wall runs along the front
# of that line, low enough for an enemy standing to fire over it.
STAND_BACK, STAND_SIDE = 1.5, 1.5
ENEMY_WALL = dict(width=2 * STAND_SIDE + 1.2, height=0.5, depth=0.5, ahead=0.8)


# ------------------------------------------------------------------ builders
def num(v):
    """Whole numbers as integers, others rounded: the files stay stable."""
    v = round(float(v), 4)
    return int(v) if v == int(v) else v


def vec(*v):
    return [num(x) for x in v]


def obj(name, position=None, rotation=None, scale=None, layer=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if layer is not None:
        o["layer"] = layer
    if position is not None:
        o["position"] = vec(*position)
    if rotation is not None:
        o["rotation"] = vec(*rotation)
    if scale is not None:
        o["scale"] = vec(*scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def box(size, center=None):
    f = {"size": vec(*size)}
    if center is not None:
        f["center"] = vec(*center)
    return comp("BoxCollider", **f)


def smoke():
    return obj("ef_yanti_posui", components=[comp("ParticleSystem", duration=1.0, loop=False)])


def pieces(piece, width, height, depth, z=0.0, layer=None, bottom=0.0):
    """Three columns of two pieces each, from `bottom` up; a broken piece
    takes its partner (break_1 with break_2 ...), so a column falls at once."""
    out = []
    for col in range(3):
        x = (col - 1) * width / 3
        for row in range(2):
            n = col * 2 + row + 1
            y = bottom + height / 4 + row * height / 2
            out.append(obj("break_%d" % n, position=(x, y, z), layer=layer,
                           components=[comp(piece), box((width / 3, height / 2, depth)),
                                       comp("MeshRenderer", mesh="cover_piece", material="cover_piece_tex")]))
    return out


def player_cover(tag, x, z, stone):
    """A player's cover, turned to face the player. Its block (or its pieces)
    fills the cover's own scaled unit cube round its point, as the first
    levels were tuned with."""
    name = "barrier_shiTou" if stone else "cover_%d" % tag
    comps = [comp("SceneCover", m_tag=tag)]
    children = []
    if stone:
        comps += [comp("BlindageHP"), comp("AudioSource", playOnAwake=False)]
        children = pieces("CannonDamage", 1, 1, 1, layer=PLAYER_COVER, bottom=-0.5) + [smoke()]
    else:
        comps += [box((1, 1, 1))]
    return obj(name, position=(x, 0, z), rotation=(0, 180, 0), scale=COVER_SCALE, layer=PLAYER_COVER,
               components=comps, children=children)


def enemy_cover(n, x, z, crouch):
    """An enemy's cover point blindage_<n>: turned to the player, so its back
    points away from him; the breakable low wall stands before the places
    the enemies take behind the point."""
    w = ENEMY_WALL
    # Local -z is away from the player.
    front = -(STAND_BACK - w["ahead"])
    return obj("blindage_%d" % n, position=(x, 0, z), rotation=(0, 180, 0), layer=EMPTY if crouch else None,
               components=[comp("BlindageHP"), comp("AudioSource", playOnAwake=False)],
               children=pieces("BlindageDamage", w["width"], w["height"], w["depth"], z=front) + [smoke()])


def block(i, x, z, width, depth, height):
    return obj("block_%d" % i, position=(x, height / 2, z),
               components=[comp("NavObstacle", size=vec(width, height, depth)), box((width, height, depth)),
                           comp("MeshRenderer", mesh="block", material="block_tex")])


def oil_drum(i, x, z, guide):
    # The tutorial's camera looks at the first drum of the first place by its name.
    name = "Pf_Crate01_Guide" if guide else "oilDrum_%d" % i
    return obj(name, position=(x, 0.6, z), layer=CRATE,
               components=[comp("SimpleDamage", m_itemId=OIL_DRUM_ITEM), comp("Explosion"),
                           comp("CapsuleCollider", radius=0.4, height=1.2),
                           comp("MeshRenderer", mesh="oil_drum", material="oil_drum_tex")])


def hit_tips():
    tip = lambda n: obj(n, components=[comp("RectTransform"), comp("Image", sprite="hit_tip", alpha=0.0),
                                       comp("PlayerHitEffect")])
    scratch = lambda n, big: obj(n, components=[
        comp("RectTransform"), comp("Image", sprite="zombie_scratch_big" if big else "zombie_scratch", alpha=0.0)])
    return obj("sceneUI", children=[
        obj("hitTips", components=[comp("PlayerHitTips")],
            children=[tip(n) for n in ("leftTwoTips", "leftOneTips", "middleTips", "rightOneTips", "rightTwoTips")]),
        obj("ZombieAttack", components=[comp("ZombiAttackEffect")],
            children=[scratch("leftImage", False), scratch("rightImage", False),
                      scratch("leftImageBig", True), scratch("rightImageBig", True)]),
    ])


def close_up():
    """The tutorial's close-up: a camera that flies to the point shown, and
    the line of text it shows."""
    rig = obj("CloseUpRoot", components=[comp("CloseUpManager")],
              children=[obj("Camera", components=[{"type": "Camera", "enabled": False,
                                                   "fields": {"fieldOfView": 60.0}}])])
    text = obj("closeUpCanvas", components=[comp("RectTransform")],
               children=[obj("closeUpText", active=False, components=[comp("RectTransform"), comp("Text")])])
    return [rig, text]


JOYSTICK = {"name": "joyStickControl", "template": "ui/joyStickControl"}


def canvas_hud():
    """The older canvas HUD and its pre-battle item choice; the touch
    controls' BattleUIManager adds the endless score and wave texts."""
    return [{"name": "sceneUI", "template": "battleui/CanvasHUD"},
            {"name": "allItem", "template": "battleui/allItem"}]


def scene(number, p):
    # The order counts: a scene-wide lookup by name answers the first object
    # of that name, and the player's rig comes before the turrets (which carry
    # a "MuzzleFlashOwer" of their own).
    width, depth, cz = p["floor"]
    guide = p.get("guide")
    crouch = p.get("crouch", ())
    objects = [obj("Floor", position=(0, -0.1, cz),
                   components=[comp("NavFloor", size=vec(width, 0.2, depth)), box((width, 0.2, depth))])]
    objects.append(obj("barrier", children=[player_cover(t, x, z, t == p["stone"]) for t, x, z in p["covers"]]))
    x, z = p["centre"]
    objects.append(obj("BattleGroundCenter", position=(x, 0, z), components=[comp("BattleGroundCenter")]))
    objects += [obj("CenterPoint_%d" % (i + 1), position=(x, 0, z)) for i, (x, z) in enumerate(p.get("centres", ()))]
    (cx, cy, czz), rot = p["camera"]
    objects.append(obj("Cam_1", position=(cx, cy, czz), rotation=rot))
    objects.append({"name": "Player", "template": PLAYER_TEMPLATE, "position": [0, 0, 0]})
    canvas = p.get("canvas", False)
    # A finger meets the last canvas first: in a canvas scene the HUD's buttons
    # and boards lie over the touch controls' full-screen look area. The HUD
    # comes before the spawner, which asks for the toolkit's HUD that the
    # canvas holds closed.
    if canvas:
        objects.append(JOYSTICK)
        objects += canvas_hud()
    else:
        objects.append(hit_tips())
    points = [obj("spawnPoint_%d" % (i + 1), position=(x, 0, z), rotation=(0, 180, 0))
              for i, (x, z) in enumerate(p["spawns"])]
    if "captive" in p:
        x, z, facing = p["captive"]
        points.append(obj("spawnPoint_%d" % CAPTIVE_POINT, position=(x, 0, z), rotation=(0, facing, 0)))
    objects.append(obj("bornPoint", children=points))
    objects.append(obj("blindage", children=[enemy_cover(i + 1, x, z, i + 1 in crouch)
                                             for i, (x, z) in enumerate(p["enemy"])]))
    objects.append(obj("EnemyBornManager", components=[comp("EnemyBornManager")]))
    objects.append(obj("GameModeManager", components=[comp("GameModeManager")]))
    if not canvas:
        objects.append(JOYSTICK)
    objects.append(obj("cannons", children=[
        obj("cannon_%d" % (i + 1), position=(x, 0, z), components=[comp("SceneCannon", m_tag=i + 1)],
            children=[{"name": "turret", "template": "items/Cannon"}])
        for i, (x, z) in enumerate(p["cannons"])]))
    objects.append(obj("obstacles", children=[block(i + 1, *b) for i, b in enumerate(p["blocks"])]))
    objects.append(obj("crates", children=[oil_drum(i + 1, x, z, bool(guide) and i == 0)
                                           for i, (x, z) in enumerate(p["drums"])]))
    if guide:
        objects.append(obj("grenderGuid", position=(guide[0], 0.5, guide[1])))
    if canvas:
        objects.append(obj("EndlessCalculation", components=[comp("EndlessCalculation")]))
    objects += close_up()
    check(number, p)
    return {"objects": objects}


def check(number, p):
    """What a designer can get wrong in a line above."""
    tags = [t for t, _, _ in p["covers"]]
    assert len(set(tags)) == len(tags) and p["stone"] in tags, number
    width, depth, cz = p["floor"]
    assert len(p["spawns"]) < CAPTIVE_POINT, number
    captive = [p["captive"][:2]] if "captive" in p else []
    points = [(x, z) for _, x, z in p["covers"]] + p["enemy"] + p["spawns"] + captive + p["drums"] + p["cannons"]
    for x, z in points:
        assert abs(x) < width / 2 - 1 and abs(z - cz) < depth / 2 - 1, (number, x, z)
    # Nothing stands inside a block, and the boss ground is open.
    n, radius = p["boss"]
    bx, bz = p["enemy"][n - 1]
    for x, z, w, d, _ in p["blocks"]:
        for px, pz in points:
            assert abs(px - x) > w / 2 + 0.8 or abs(pz - z) > d / 2 + 0.8, (number, "inside a block", px, pz)
        assert abs(bx - x) > w / 2 + radius or abs(bz - z) > d / 2 + radius, (number, "block on the boss ground")
        for k in range(21):
            px, pz = bx * k / 20, bz * k / 20
            assert abs(px - x) > w / 2 + 1 or abs(pz - z) > d / 2 + 1, (number, "block on the boss's leap")


def write(name, value):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".json"), "w", newline="") as f:
        f.write(json.dumps(value, indent=1) + "\n")


for number, place in sorted(PLACES.items()):
    write("PlayScene_%d" % number, scene(number, place))
write("PlayScene_Base", scene("Base", ENDLESS))
