#!/usr/bin/env python3
"""Writes the enemies' behaviour-tree assets to data/trees/.

One asset per enemy kind (the names the tree cache loads) and the route tree
of the tree-driven roles. Every asset declares all tree variables with their
types, so that any task may bind the ones it uses. Run from anywhere:
    python3 tools/gen_trees.py [output-folder]

State numbers (m_aiState) of the soldier trees: 0 set-up, 1 at cover,
2 moving, 7 hit reaction (set by the hit handler from 1, 11 or 12),
11 firing a burst, 12 reloading, 13 aiming a rocket. Zombies: 0 set-up,
1 at the player, 2 moving, 4 exploding (set when a bomb zombie dies), 5 done.
Hostages: 1 held, 2 taken or timed, 3 freed (set by the kidnap tasks).
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "trees")

SHOOTER_FLOATS = ["m_ActRandParam", "m_TimeCountParam", "m_AimTime", "m_RandomAction", "m_RandomMin",
                  "m_RandomMax", "m_actionRandom", "m_changeRandom", "m_lastOtherTime"]

VARIABLES = (
    [(n, "int") for n in ["m_aiState", "m_lastAiState", "m_nextTargetIndex", "m_blindCount", "m_stand",
                          "m_currentBulletCount", "m_attactId", "m_hit", "m_wave", "m_guidspecial", "m_ActType",
                          "m_ActTimes", "m_EnterState"]]
    + [("NextPointDir", "int", 1), ("WayIndex", "int", -1)]
    + [(n, "float") for n in ["m_aiRandom", "m_aiTime", "m_aniTime", "m_cdTime", "m_sheetTime", "m_flyTim",
                              "m_axeTime", "m_r_aim", "m_inviccbleTime", "m_TimeCount"] + SHOOTER_FLOATS]
    + [(n, "bool") for n in ["m_firstArrive", "m_alert", "m_AttackMove"]]
    + [("m_curSkillId", "string")]
    + [(n, "vector3") for n in ["m_nextTarget", "m_lastTarget", "m_preTarget", "m_target", "m_to", "m_from",
                                "m_rpg_target"]]
    + [("m_camRot", "rotation"), ("m_aimTarget", "transform"), ("SurrenderGo", "object"), ("KidnapGO", "object")]
    + [("m_skillCdTime", "SharedFloatDic"), ("m_lskillIds", "SharedListStr"), ("m_allTarget", "SharedVec3List"),
       ("m_allBlindageTarget", "SharedVec3List"), ("m_allTargetDic", "SharedDicVec3")]
)
GLOBALS = [{"name": "m_allNextTarget", "type": "SharedVec3List"}]
PLAYER_OBJECT = "Police"  # the player of a battle scene


# --- node helpers ---------------------------------------------------------------------------

def T(kind, **fields):
    node = {"type": kind}
    if fields:
        node["fields"] = fields
    return node


def comp(kind, *children):
    return {"type": kind, "children": list(children)}


def Seq(*c):
    return comp("Sequence", *c)


def Sel(*c):
    return comp("Selector", *c)


def Ok(child):
    """Runs the child for its effect; the branch goes on whatever it answers."""
    return comp("ReturnSuccess", child)


def Not(child):
    return comp("Inverter", child)


def state(n, *children):
    return Seq(T("IsAiState", m_status=n), *children)


def goto(n):
    return T("SetAiState", m_status=n)


def var(name):
    return {"var": name}


def act(n, *clear):
    """Switches to action n with a fresh draw and wait (and the timers in `clear`)."""
    return Seq(T("SetActState", m_ActStatus=n),
               *[T("SetVariable", variable=v, value=0) for v in ("m_aiRandom", "m_aiTime") + clear])


def is_act(n, *children):
    return Seq(T("IsActStete", m_ActStatus=n), *children)


def asset(root, note):
    variables = []
    for v in VARIABLES:
        d = {"name": v[0], "type": v[1]}
        if len(v) > 2:
            d["value"] = v[2]
        variables.append(d)
    return {"note": note, "variables": variables, "globals": GLOBALS, "root": root}


# --- shared pieces --------------------------------------------------------------------------

HIT = state(7, Ok(Seq(T("IsAiTimeZero"), T("AcPlayHit"))), T("IsAiTimeOver"), T("SetAiRevertState"))


def wait_between(low, high):
    """Starts an m_aiTime wait drawn between two enemyAI columns (once per wait)."""
    return Ok(T("SetAiTimeBegin", m_lowtime=low, m_uppertime=high))


def soldier(setup=(), cover_extra=(), specials=(), fire_extra=(), move=None, extra_states=()):
    move = move or [T("AcMove")]
    moving = state(2, T("IsAiArrived"), T("AcStop"), Ok(T("IsFirstArrived")), goto(1))
    cover = state(1, *cover_extra, Ok(T("AcPlayAim")), Ok(T("SetCdTimeBegin")), T("IsCdTimeOver"),
                  T("SetAiRandom"),
                  Sel(Seq(T("IsNewWave"), T("AcMoveToNext"), *move, goto(2)),
                      *specials,
                      Seq(T("IsAiRandom", m_aiRandom="move_idle"), T("AcMoveToNext"), *move, goto(2)),
                      goto(11)))
    fire = state(11, wait_between("shot_lowerlimit", "shot_upperlimit"), *fire_extra,
                 Sel(Seq(T("IsAiTimeOver"), goto(1)),
                     Seq(T("CompareVariable", variable="m_currentBulletCount", op="lessOrEqual", value=0), goto(12)),
                     Seq(T("IsAniTimeOver"), T("SetAttackTimeBegin"), Ok(T("AcAimOther")), T("AcAttackOther"))))
    reload = state(12, Ok(Seq(T("SetAiTimeBegin", m_aiTime=2.0), T("AcChangeBullet"))), T("IsAiTimeOver"),
                   T("AcChangeOver"), goto(1))
    return Sel(state(0, T("SetAiAllTarget"), *setup, *move, goto(2)),
               Seq(T("IsAiLoaded"), Sel(HIT, moving, cover, fire, reload, *extra_states)))


def special(column, *actions):
    """A rarer action at cover, taken when the draw is below the enemyAI column."""
    return Seq(T("IsAiRandom", m_aiRandom=column), *actions, goto(1))


def route_walker(arrive, at_end, moving_state=2, start=(), arrived_test="IsArriveDestination", standing=(),
                 stop=True):
    """Walks the centre points of its covers in order; at the last one does `at_end`, then stands there
    doing `standing` (without `stop` its walk stays done, so that it can tell its arrival again)."""
    return Sel(state(0, T("PointInit"), *start, T("SetNextPoint"), T("AcMove"), goto(moving_state)),
               Seq(T("IsAiLoaded"),
                   Sel(state(moving_state, T(arrived_test), *arrive,
                             Sel(Seq(T("IsLastPoint"), *([T("AcStop")] if stop else []), *at_end, goto(9)),
                                 Seq(T("SetNextPoint"), T("AcMove")))),
                       state(9, Ok(T("AcPlayIdle")), *standing))))


def melee(attack, explode=False, skills=()):
    """Follows the player from cover to cover and strikes at the points beside him."""
    follow = [T("SetNextTargetIndex"), T("SetMoveNextTarget"), T("ZombieAcMove"), goto(2)]
    at_player = [Seq(Not(T("IsCanAttack")), *follow)]
    if explode:
        at_player.append(goto(4))  # at the player: it blows up instead of striking
    else:
        at_player += list(skills)
        at_player.append(Seq(Ok(T("SetAniTimeBegin", m_aniTime=1.5)), T("IsAniTimeOver"), *attack))
    branches = [state(2, T("IsArriveDestination"), T("AcStop"), goto(1)), state(1, Sel(*at_player))]
    root = [state(0, T("SetAiBlindageAllTarget"), *follow)]
    if explode:
        # A bomb zombie at 0 hit points (state 4) blows up whether loaded or not.
        root.insert(0, state(4, T("AcZombieExplosion"), goto(5)))
    root.append(Seq(T("IsAiLoaded"), Sel(*branches)))
    return Sel(*root)


STRIKE = [T("SetAttactIndex"),
          Sel(Seq(T("IsAttactIndex", m_index=1), T("SetZombieAttack", m_hand=1, m_delay=0.3)),
              Seq(T("IsAttactIndex", m_index=2), T("SetZombieAttack", m_hand=2, m_delay=0.3))),
          T("AcHandAttack")]


def boss_skills(init, choose, skill_states, idle):
    """Reads its skill ids, runs whichever is ready, else fights as `idle`."""
    return Sel(state(0, *init, T("SetSkillId", m_skillNum=3), T("SetAllSkillCdBegin", m_param="cd_time"), goto(1)),
               Seq(T("IsAiLoaded"),
                   Sel(state(1, Sel(Seq(T("SetCurSkillId"), choose), *idle)), *skill_states)))


def done_skill():
    return [T("SetCurSkillCdBegin", m_param="cd_time"), goto(1)]


# --- the trees -------------------------------------------------------------------------------

def trees():
    t = {}
    t["N_NormalAi"] = (soldier(), "rifleman: claims cover points, fires bursts, reloads, moves on")
    t["N_CureAi"] = (soldier(specials=[special("shot_other", T("IsHaveItemId"), T("AcUseItem", m_radius=100))]),
                     "medic: a rifleman that heals the wounded around with its item")
    t["N_SnipeAi"] = (soldier(cover_extra=[Ok(Seq(Not(T("IsAiAlwaysAim")), T("AcShowLaser", m_IsShowLaser=True,
                                                                                     m_IsShowEffect=False)))],
                              fire_extra=[Ok(T("AcShowLaser", m_IsShowLaser=True, m_IsShowEffect=True))]),
                      "sniper: shows its laser sight while aiming")
    t["N_GrendAi"] = (soldier(specials=[special("shot_other", T("SetAiRpgTarget", m_head=2), T("AcThrowGrend"))]),
                      "grenadier: sometimes throws a grenade at the player instead of firing")
    t["N_MachiAi"] = (soldier(move=[T("MoveToPoint"), T("AcPlayMachiWalk")], cover_extra=[Ok(T("AcPlayMachiIdle"))]),
                      "machine gunner: walks slowly between covers, fires long bursts")
    rocket_aim = state(13, Ok(T("SetAiTimeBegin", m_aiTime=1.5)), Ok(T("AcAimRpgTarget")), T("IsAiTimeOver"),
                       T("FireRPG"), goto(1))
    t["N_RocketAi"] = (soldier(setup=[Ok(T("InitRPG"))],
                               specials=[Seq(T("IsAiRandom", m_aiRandom="shot_other"), T("SetAiRpgTarget", m_head=2),
                                             Ok(Seq(T("SetAcAlert"), T("AcAlert"))), T("AcPlayRpgAim"), goto(13))],
                               extra_states=[rocket_aim]),
                       "rocketeer: warns, aims and fires a rocket at the player now and then")
    t["BustAi"] = (Sel(state(0, T("PointInit"), T("SetNextPoint"), T("MoveToPointByType", m_moveType=0), goto(1)),
                       Seq(T("IsAiLoaded"),
                           Sel(state(1, Ok(T("AcPlayIdle")), wait_between("idle_lowerlimit", "idle_upperlimit"),
                                     T("IsAiTimeOver"),
                                     T("SetNextPointByType", m_PointContainerType=0, m_nextPointType=4),
                                     T("MoveToPointByType", m_moveType=1), goto(2)),
                               state(2, T("IsArriveDestination"), T("AcStop"), Ok(T("FixRotation")), goto(1))))),
                   "bust target: appears at its first cover, then paces its covers back and forth, "
                   "turned as its last cover faces")
    # Standing at its last point it tells its arrival once a second, so that
    # the groups released later come into the fight too (guard mode).
    t["People1Ai"] = (route_walker(arrive=[], at_end=[], arrived_test="IsAiArrived", moving_state=5,
                                   standing=[Ok(T("SetAiTimeBegin", m_aiTime=1.0)), T("IsAiTimeOver"),
                                             T("IsAiArrived")], stop=False),
                      "escorted hostage: walks its points; each arrival tells the battle (PEOPLE_ARRIVED)")
    t["EscapeAi"] = (route_walker(arrive=[], at_end=[T("EscapeSucess"), T("AcDestroy")]),
                     "runner: runs its points; reaching the last one it has escaped")
    t["FleePeopleAi"] = (route_walker(arrive=[], at_end=[]), "fleeing civilian: runs its points and stays there")
    t["SurrenderPeopleAi"] = (Sel(state(0, T("IsAiLoaded"), Ok(T("AcPlayIdle"))),
                                  state(1, Ok(T("CrossFadeAnimByName", m_AnimName="Base Layer.Surrender",
                                                m_TransitionTime=0.2)), T("SurrenderInit")),
                                  state(2, T("SurrenderInit")),
                                  state(3, Ok(T("AcPlayIdle")))),
                              "held hostage: follows its kidnapper's hold (states 1 to 3 come from the kidnap tasks)")
    t["KidnapAi"] = (Sel(state(0, T("IsAiLoaded"),
                               Sel(Seq(T("kidnapInit"), T("KidnapPeople"), T("MoveToPointByType", m_moveType=0), goto(1)),
                                   Seq(T("PlantBomb"), goto(11)))),
                         Seq(T("IsAiLoaded"),
                             Sel(state(1, T("DelayKill"), goto(11)),
                                 state(11, Ok(T("AcPlayAim")), T("IsAniTimeOver"), T("SetAttackTimeBegin"),
                                       T("AcAttackOther"))))),
                     "kidnapper: takes hold of its hostage, starts the kill timer and fires from behind it; "
                     "one who holds no hostage carries a time bomb instead and fights")
    # The shield king. 21 shield: too few others to guard skips it; else the
    # shield goes up (the others invincible), and when it has stood param_1
    # seconds the king slams and lowers it. 22 axe: the warning at the
    # player's head, one throw, then the wait for its flight. 23-25 leap: the
    # crack warning and the leap onto the player with a blow where it lands, a
    # pause, the leap back. The first level's scripted moment sets
    # m_guidspecial 1 and the skill 1304 (a shield); the slam then ends it (2).
    scripted = Seq(T("CompareVariable", variable="m_guidspecial", op="equals", value=1),
                   T("SetVariable", variable="m_guidspecial", value=2),
                   T("SetKingSkillStatus", m_shieldState=21, m_axeState=22, m_jumpState=23))
    shield_ok = Sel(T("CompareVariable", variable="m_guidspecial", op="equals", value=2),
                    T("IsShieldOk", m_param="param_2"))
    king_states = [
        state(21, Sel(Seq(T("CompareVariable", variable="m_sheetTime", op="equals", value=0), Not(shield_ok),
                          *done_skill()),
                      Seq(Ok(Seq(T("SetSheetTimeBegain", m_param="param_1"), T("SetKingShildStatu", m_sKingStatu=1))),
                          T("IsSheetTimeOver"), T("SetShieldDown", m_delay=0.5), T("SetKingShildStatu", m_sKingStatu=0),
                          Ok(Seq(T("CompareVariable", variable="m_guidspecial", op="equals", value=2),
                                 T("SetVariable", variable="m_guidspecial", value=3))),
                          *done_skill()))),
        state(22, Ok(T("SetTargetWarn")), Ok(Seq(T("SetAxeTimeBegin", m_head=1, m_skillId=var("m_curSkillId"), m_param="param_1"),
                         T("AcThrowAxe"))),
              T("SetAxeEnd"), *done_skill()),
        # The leap lands on the player's cover with a blow around it.
        state(23, T("SetCrackWarn", m_effId="shieldatkwarn", m_delay=1.0), T("JumpToTarget", m_bToTar=True, m_high=0.5),
              Ok(T("SetRangeDamage", m_delay=0.6, m_beShakeCam=True, m_sharedRadius=3.0, m_sharedDamage=60.0)),
              goto(24)),
        state(24, Ok(T("SetSheetTimeBegain", m_param="param_3")), T("IsSheetTimeOver"),
              T("JumpToTarget", m_bToTar=False, m_high=0.5), goto(25)),
        state(25, Ok(T("SetSheetTimeBegain", m_param="param_3")), T("IsSheetTimeOver"), *done_skill()),
        # The entrance: a charge to its first cover.
        state(5, T("MoveToTarget", m_speed=2.0, m_aspeed=4.0), goto(1)),
    ]
    king = Sel(state(0, T("ResetKingData"), T("KingInit"), T("SetSkillId", m_skillNum=3),
                     T("SetAllSkillCdBegin", m_param="cd_time"), goto(5)),
               Seq(T("IsAiLoaded"),
                   Sel(state(1, Sel(scripted,
                                    Seq(T("SetCurSkillId"),
                                        T("SetKingSkillStatus", m_shieldState=21, m_axeState=22, m_jumpState=23)),
                                    Seq(T("IsAniTimeOver"), T("SetAttackTimeBegin"), T("AcAttackOther")))),
                       *king_states)))
    t["KingShield"] = (king, "shield boss: charges in, then raises its shield, throws its axe or leaps at the player "
                             "when a skill is ready")
    cowboy_states = [
        state(31, Ok(T("SetSheetTimeBegain", m_param="param_1")),
              Sel(Seq(T("IsSheetTimeOver"), *done_skill()),
                  Seq(T("IsAniTimeOver"), T("SetAttackTimeBegin"), T("AcAttackOther")))),
        state(32, Ok(T("AcCreateFireBomb", m_itemParam="param_3", m_param="param_4", m_hangName="Bip001 R Hand")),
              Ok(T("HangPointEffect", m_hangName="Bone001", m_effectId="cowboyranshaoping", m_delayTime=1.0)),
              T("SetAiRpgTarget", m_head=2), T("AcFireFireBomb"), *done_skill()),
        state(33, Ok(T("AcCreateRpg", m_param="param_5", m_hangName="rocketfirepoint")), T("SetAiRpgTarget", m_head=2),
              T("AcRocketFire"), *done_skill()),
    ]
    t["CowBoy"] = (boss_skills([T("ResetCowBoyData"), T("PointInit"), Ok(T("SetBossInit", m_delay=1.5))],
                               T("SetCowBoySkillStatus", m_shootState=31, m_burnState=32, m_rpgState=33),
                               cowboy_states, [Ok(T("AcPlayAim"))]),
                   "cowboy boss: fans its guns, lobs fire bombs or fires rockets when a skill is ready")
    # It enters by running to its first cover (act 4), then stands, fires,
    # aims a rocket or runs on to another cover.
    shooter = Sel(state(0, T("ResetBossShooterData"), T("PointInit"), T("SetNextPoint"), T("AcMove"), act(4), goto(1)),
                  Seq(T("IsAiLoaded"),
                      Sel(is_act(1, wait_between("idle_lowerlimit", "idle_upperlimit"), T("IsAiTimeOver"),
                                 T("SetAiRandom"),
                                 Sel(Seq(T("IsAiRandom", m_aiRandom="shot_other"), T("SetAiRpgTarget", m_head=2),
                                         T("AcPlayRpgAim"), act(13, "m_aniTime")),
                                     Seq(T("IsAiRandom", m_aiRandom="move_idle"),
                                         T("SetNextPointByType", m_PointContainerType=0, m_nextPointType=5),
                                         T("AcMove"), act(4)),
                                     act(6))),
                          is_act(4, T("IsAiArrived"), T("AcStop"), act(1)),
                          is_act(6, Ok(T("AcPlayAim")), act(7)),
                          is_act(7, wait_between("shot_lowerlimit", "shot_upperlimit"),
                                 Sel(Seq(T("IsAiTimeOver"), act(1)),
                                     Seq(T("IsAniTimeOver"), T("SetAttackTimeBegin"), T("AcAttackOther")))),
                          is_act(13, Ok(T("AcAimRpgTarget")), Ok(T("SetAniTimeBegin", m_aniTime=1.0)),
                                 T("IsAniTimeOver"), T("FireRPG"), act(14)),
                          is_act(14, act(1)))))
    t["BossShooter"] = (shooter, "shooter boss: its actions run on m_ActType (AIActType)")
    # Its covers are known once it is released (loaded).
    uav = Sel(state(0, T("IsAiLoaded"), T("FlyPointInit"), T("FlyMoveToPoint"), goto(2)),
              Seq(T("IsAiLoaded"),
                  Sel(state(2, T("IsFlyAiArrived"), goto(1)),
                      state(1, wait_between("idle_lowerlimit", "idle_upperlimit"), T("IsAiTimeOver"),
                            Ok(Seq(T("SetAiRpgTarget", m_head=2), T("AcAlert"),
                                   T("AcCreateRpg", m_param="param_5", m_hangName="rocketfirepoint"),
                                   T("AcRocketFire"))),
                            T("SetFlyNextPoint"), T("FlyMoveToPoint"), goto(2)))))
    t["UavCureAi"] = (uav, "drone: flies from cover to cover and fires a rocket at each stop")
    cannon = Seq(T("AICannonInit"), T("IsCheckedTarget"),
                 Sel(state(0, T("AcScan"), T("AcCannonAim"), goto(1)),
                     state(1, Ok(T("SetCannonAiTimeBegin", m_lowtime="shot_time", m_uppertime="shot_time")),
                           Sel(Seq(T("IsAiTimeOver"), Ok(T("SetCannonCdTimeBegin")), goto(2)),
                               Seq(T("IsAniTimeOver"), T("SetCannonAttackTimeBegin"), T("AcCannonAim"),
                                   T("AcCannonFire")))),
                     state(2, T("IsCdTimeOver"), T("AcCannonAct", m_actType=0), goto(0))))
    t["CannonAi"] = (cannon, "turret (on the player's side): picks the nearest enemy in its fan, then fires bursts "
                             "of its item's shot_time at it, aiming at each shot, with a shot_gap pause between them")
    t["N_zombie_nm1Ai"] = (melee(STRIKE), "zombie: follows the player from cover to cover and strikes")
    t["N_zombie_nf1Ai"] = (melee(STRIKE), "zombie: follows the player from cover to cover and strikes")
    t["N_zombie_bombAi"] = (melee([], explode=True),
                            "bomb zombie: runs to the player and blows up there, or where it falls")
    t["N_zombie_sheildAi"] = (melee([T("AcHandAttack")]), "shield zombie: follows the player and bashes")
    zombie_skills = [Seq(T("SetCurSkillId"), T("IsCurSkillIdType", m_skillType=4), T("AcPlayStormSkill"),
                         T("SetCurSkillCdBegin", m_param="cd_time")),
                     Seq(T("SetCurSkillId"), T("IsCurSkillIdType", m_skillType=5), T("AcPlaySummon"),
                         T("SetCurSkillCdBegin", m_param="cd_time"))]
    boss1 = melee(STRIKE, skills=zombie_skills)
    boss1["children"].insert(0, state(0, T("SetSkillId", m_skillNum=3), T("SetAllSkillCdBegin", m_param="cd_time"),
                                      T("SetAiBlindageAllTarget"), T("SetNextTargetIndex"), T("SetMoveNextTarget"),
                                      T("ZombieAcMove"), goto(2)))
    del boss1["children"][1]  # the plain set-up, replaced above
    t["N_zombie_boss1Ai"] = (boss1, "zombie boss: follows the player, strikes, and calls its storm or its summons")
    aim_at_player = Ok(T("FindObject", variable="m_aimTarget", name=PLAYER_OBJECT))
    thrower = Sel(state(0, T("SetAiAllTarget"), aim_at_player, T("AcMove"), goto(2)),
                  Seq(T("IsAiLoaded"),
                      Sel(state(2, T("IsAiArrived"), T("AcStop"), goto(1)),
                          state(1, Ok(T("SetCdTimeBegin")), T("IsCdTimeOver"), aim_at_player, Ok(T("AcAimOther")),
                                T("AcSprayVenom"), Ok(T("AcMoveToNext")), T("AcMove"), goto(2)))))
    t["N_zombie_throwAi"] = (thrower, "venom thrower: sprays venom at the player (m_aimTarget) from its covers")
    escape_mode = Sel(state(0, T("SetAiAllTarget"), T("AcMove"), goto(2)),
                      Seq(T("IsAiLoaded"),
                          Sel(HIT,
                              state(2, T("IsAiArrived"), T("AcStop"), goto(1)),
                              state(1, wait_between("idle_lowerlimit", "idle_upperlimit"),
                                    Sel(Seq(T("IsAiTimeOver"), T("AcMoveToNext"), T("AcMove"), goto(2)),
                                        Seq(T("IsAniTimeOver"), T("SetAttackTimeBegin"), T("AcAttackOther")))))))
    t["EscapeModeAi"] = (escape_mode, "chase-mode enemy: moves on through its covers, firing while it stands")
    role = Sel(Seq(T("IsRoleDead"), T("RoleActByType", m_Acttype=10), goto(2)),
               state(0, T("SetRoleMoveTarget"), T("SetNavMeshAgent", IsEnableAgent=True), T("MoveToPoint"),
                     T("RoleActByType", m_Acttype=11), goto(1)),
               state(1, Sel(Seq(T("IsLastTarget"), T("SetNavMeshAgent", IsEnableAgent=False),
                                T("RoleActByType", m_Acttype=0), goto(2)),
                            Seq(T("IsRoleArrived"), T("SetRoleMoveTarget"), T("SetNavMeshAgent", IsEnableAgent=True),
                                T("MoveToPoint")))))
    t["RoleWalkAi"] = (role, "tree-driven role: walks its PathManager waypoints in order and stands at the last")
    return t


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (root, note) in trees().items():
        path = os.path.join(OUT, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(asset(root, note), f, indent=1)
            f.write("\n")
    print("wrote %d trees to %s" % (len(trees()), OUT))


if __name__ == "__main__":
    main()
