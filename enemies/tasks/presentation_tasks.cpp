// Staging from the trees: the battle camera and the HUD switched for a boss
// entrance, the camera feature, named animations, sounds and the hit pose.
#include <memory>
#include <string>

#include "combat/camera/camera_effects.h"
#include "combat/camera/fps_camera_controller.h"
#include "combat/scene_names.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_markers.h"
#include "enemies/enemy_model.h"
#include "enemies/tasks/enemy_task.h"
#include "engine/anim/animator.h"
#include "engine/render/render.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/data/global_data.h"
#include "framework/effects/commom_effect.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"

namespace {

namespace TV = TreeVariable;
using engine::bt::TaskFactory;

float EnemyHp(const EnemyModel* m) { return m ? m->enemy_HP : 0; }

// The HUD's boss bar follows the switch.
void SendBossBar(bool show, const EnemyModel* m) {
  GlobalEventRegistry::Send("ShowBossHPBar", show);
  // Sent when the bar is hidden too, and as 0 if the enemy has no model.
  GlobalEventRegistry::Send("InitBossHP", EnemyHp(m));
}

// Switches the camera controller and the battle HUD together, on or off. Each is touched when its
// state really differs, so running the task twice does not open the HUD again.
class SetCamEnable final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_enable", enable_); }

 private:
  Status OnUpdate() override {
    engine::Object* camObject = KeptObject("Main Camera");
    FPSCameraController* cam = camObject ? camObject->GetComponent<FPSCameraController>() : nullptr;
    if (enable_) {
      if (cam && !cam->enabled()) cam->SetEnabled(true);
      if (!GUIManager::isOpen(UINames::BATTLE_UI)) {
        GUIManager::Call(UINames::BATTLE_UI, true);
        // Cleared just when this task opens the HUD itself. If it was open already, the spawner's
        // flag keeps its value.
        if (EnemyBornManager* spawner = EnemyBornManager::instance()) spawner->bossShow = false;
      }
    } else {
      if (cam && cam->enabled()) cam->SetEnabled(false);
      if (GUIManager::isOpen(UINames::BATTLE_UI)) GUIManager::Call(UINames::BATTLE_UI, false);
    }
    // Goes out in both directions, so firing is broken off at the start of the staging as well as
    // at its end.
    GlobalEventRegistry::Send(EventName::GIVEUPFIRE);
    SendBossBar(enable_, model());
    return Status::Success;
  }
  bool enable_ = false;
};

// Switches the HUD and the boss bar without touching the camera. Unlike SetCamEnable it makes the
// call without asking first whether the HUD is open.
class SetFightUi final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_bVisible", visible_); }

 private:
  Status OnUpdate() override {
    GUIManager::Call(UINames::BATTLE_UI, visible_);
    SendBossBar(visible_, model());
    return Status::Success;
  }
  bool visible_ = false;
};

// Starts or ends the camera feature, depending on m_fovTo. One task does one of the two, so a tree
// that wants both needs a task for each.
class SendFovToCam final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_fovTo", fovTo_); }

 private:
  void AwakeTask() override { target_ = Use<glm::vec3>(TV::m_target); }
  void OnStart() override {
    const EnemyModel* m = model();
    // The zero vector stands for "no target yet". A target already set by the tree is kept;
    // otherwise the enemy's first cover is used. A real target exactly at the origin would count
    // as unset.
    if (target_.Get() != glm::vec3(0) || !m || m->attack_pos.empty()) return;
    engine::Object* root = KeptObject(scene_names::kEnemyCoverParent);
    engine::Object* cover = root ? root->FindChild(scene_names::kEnemyCoverPrefix + m->attack_pos.front()) : nullptr;
    if (cover) target_.Set(cover->transform().position());
  }
  Status OnUpdate() override {
    // The flag is not reset in OnStart, so each task object sends its event once, even if the tree
    // runs through it again.
    if (sent_) return Status::Success;
    sent_ = true;
    if (fovTo_) GlobalEventRegistry::Send(EventName::CAMERA_FEATURE_BEGIN, target_.Get());
    else GlobalEventRegistry::Send(EventName::CAMERA_FEATURE_END);
    return Status::Success;
  }
  bool fovTo_ = false, sent_ = false;
  VarRef<glm::vec3> target_;
};

class CamAcConfig final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_BossTra", boss_);
    f.Field("m_CameraTra", camera_);
  }

 private:
  // Finds both objects once, when the task wakes, and keeps handles to them. If BossPos is
  // missing, CameraPos is not looked for, and OnUpdate then leaves both shared transforms alone.
  void AwakeTask() override {
    bossPos_ = engine::Handle<engine::Object>(engine::Object::FindByName("BossPos"));
    if (!bossPos_.get()) {
      LogSystem::Logger::LogWarning("BossPos is null !");
      return;
    }
    cameraPos_ = engine::Handle<engine::Object>(engine::Object::FindByName("CameraPos"));
    if (!cameraPos_.get()) LogSystem::Logger::LogWarning("CameraPos is null !");
  }
  Status OnUpdate() override {
    // Writes a transform as long as its handle still gives an object; otherwise the shared value
    // stays as it was. The task succeeds either way, so readers of these values must be ready for
    // an empty one.
    if (engine::Object* b = bossPos_.get()) boss_.Set(engine::bt::TransformRef{engine::Handle<engine::Object>(b)});
    if (engine::Object* c = cameraPos_.get()) camera_.Set(engine::bt::TransformRef{engine::Handle<engine::Object>(c)});
    return Status::Success;
  }
  engine::bt::Shared<engine::bt::TransformRef> boss_, camera_;
  engine::Handle<engine::Object> bossPos_, cameraPos_;
};

class AcCameraAct final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_ActionID", id_); }

 private:
  Status OnUpdate() override {
    // In the infinite mode the camera action is left out, but the task still succeeds, so the tree
    // goes on as usual.
    if (GlobalData::CurModeType() != EN_MODETYPE::E_Infinite) {
      // The id is given here, and the play call below takes none, so the two calls belong together
      // in this order.
      CameraManager::Instance().CreateCamera(id_.Get());
      CameraManager::Instance().playCameraAction();
    }
    return Status::Success;
  }
  engine::bt::Shared<int> id_;
};

class AcPlayCameraAction final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_Clipname", clip_);
    f.Field("m_CameraTra", at_);
  }

 private:
  Status OnUpdate() override {
    // The object from the shared transform is passed on without a test, so it can be null if
    // nothing has set it.
    CameraManager::Instance().PlayCamAnimation(clip_.Get(), at_.Get().object.get());
    return Status::Success;
  }
  engine::bt::Shared<std::string> clip_;
  engine::bt::Shared<engine::bt::TransformRef> at_;
};

// ---- animation -----------------------------------------------------------------------

class PlayAnimByName final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_AnimName", name_); }

 private:
  Status OnUpdate() override {
    if (engine::Animator* a = animator()) a->Play(name_.Get());
    return Status::Success;
  }
  engine::bt::Shared<std::string> name_;
};

class CrossFadeAnimByName final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_AnimName", name_);
    f.Field("m_TransitionTime", time_);
  }

 private:
  Status OnUpdate() override {
    if (engine::Animator* a = animator()) a->CrossFade(name_.Get(), time_.Get());
    return Status::Success;
  }
  engine::bt::Shared<std::string> name_;
  engine::bt::Shared<float> time_;
};

// Cross-fades every layer that holds the state to it in 0.5 s (the state's
// name carries its layer, so the other layers keep theirs); a controller
// without the state at all is reported by the animator.
template <const char* const* State>
class FadeAllLayers final : public EnemyTask {
  Status OnUpdate() override {
    engine::Animator* a = animator();
    if (!a || !a->controller()) return Status::Success;
    bool faded = false;
    // The CrossFade call stands to the left of the "or" on purpose. The other way round, the first
    // success would keep the remaining layers from being faded.
    for (int layer = 0; layer < a->layerCount(); ++layer)
      if (a->controller()->layers[layer].Find(*State) >= 0) faded = a->CrossFade(*State, 0.5f, layer) || faded;
    if (!faded) a->CrossFade(*State, 0.5f);
    return Status::Success;
  }
};
// The template takes the address of these pointers, because a string literal cannot be a template
// argument. They must therefore stay constants at namespace scope.
constexpr const char* kIdle = "Base Layer.Idle";
constexpr const char* kMachiIdle = "Base Layer.stand_jiqiang";

class AcPlayHit final : public EnemyTask {
  void AwakeTask() override {
    hit_ = Use<int>(TV::m_hit);
    aiTime_ = Use<float>(TV::m_aiTime);
  }
  Status OnUpdate() override {
    // A hit value of 0 or less plays the light pose, 1 or more the heavy one. The same choice sets
    // the duration below, so the two must be changed together.
    const bool light = hit_.Get() < 1;
    if (engine::Animator* a = animator()) a->CrossFade(light ? "DownMask2.light5" : "DownMask2.heavy6", 0.1f);
    // Stores a point in time and not a duration: at 20 s a light hit gives 20.4 and a heavy one
    // 21.1. It is written even without an animator, so the tree's timing does not depend on the
    // animation.
    aiTime_.Set(Now() + (light ? 0.4f : 1.1f));
    return Status::Success;
  }
  VarRef<int> hit_;
  VarRef<float> aiTime_;
};

class SetRoleVisible final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("IsShowRole", show_); }

 private:
  Status OnUpdate() override {
    engine::Object* role = engine::Object::FindByName("m007_sqs");
    // Inactive children are searched too (true), so a hidden mesh still counts. Without the role
    // or its mesh nothing moves.
    if (role && role->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) {
      auto& t = owner()->transform();
      // Shows and hides the owner by moving it 1000 units up or down. The shift is relative, so
      // each hide needs exactly one show: hiding twice puts it 2000 units below, and one show then
      // brings it back just halfway.
      t.SetPosition(t.position() + glm::vec3(0, show_ ? 1000.0f : -1000.0f, 0));
    }
    return Status::Success;
  }
  bool show_ = false;
};

// ---- sound -----------------------------------------------------------------------------

class PlayAudio final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_audioName", name_);
    f.Field("m_delay", delay_);
  }

 private:
  Status OnUpdate() override {
    const EnemyModel* m = model();
    // Without a model there is no emitter, and null is passed in its place.
    AudioMusicManager::PlayEffectByID(name_, m ? m->m_Audio.get() : nullptr, delay_, false);
    return Status::Success;
  }
  std::string name_;
  float delay_ = 0;
};

class AcPlayEffectVoice final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_voiceName", name_);
    f.Field("m_playTimes", times_);
    f.Field("m_IsPlay", play_);
    f.Field("m_DelayTime", delay_);
  }

 private:
  Status OnUpdate() override {
    const EnemyModel* m = model();
    engine::AudioSource* emitter = m ? m->m_Audio.get() : nullptr;
    // Stopping goes by name alone, so the emitter, the delay and the play count matter just for
    // the two branches that start the sound.
    if (!play_.Get()) AudioMusicManager::StopEffectByID(name_.Get());
    else if (times_.Get() < 2) AudioMusicManager::PlayEffectByID(name_.Get(), emitter, delay_.Get(), false);
    else AudioMusicManager::PlayEffectByIDSpecityTimes(emitter, name_.Get(), 2, delay_.Get());
    return Status::Success;
  }
  engine::bt::Shared<std::string> name_;
  engine::bt::Shared<int> times_;
  engine::bt::Shared<bool> play_;
  engine::bt::Shared<float> delay_;
};

// ---- effects ---------------------------------------------------------------------------

class PlayEffect final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_effectName", name_);
    f.Field("m_destroy", destroy_);
    f.Field("m_bWorld", world_);
    f.Field("m_delayPlay", delay_);
  }

 private:
  Status OnUpdate() override {
    // The boss's own effect component handles this case, and the delay is not used for it. An
    // owner without that component shows nothing, yet the task succeeds.
    if (!world_) {
      if (auto* boss = owner()->GetComponent<EffectOnBoss>()) boss->PlayEffect(name_, destroy_);
      return Status::Success;
    }
    // Placed now, at the object's place with its pitch dropped.
    const auto& t = owner()->transform();
    const glm::vec3 e = t.eulerAngles();
    const glm::vec3 at = t.position();
    const glm::quat rot = engine::Transform::FromEuler(glm::vec3(0, e.y, e.z));
    // Copied into locals so that the delayed callback holds values and not this task, which may be
    // gone by the time it runs.
    const std::string name = name_;
    const float life = destroy_;
    TimerUtil::In(delay_, TimerUtil::Callback(EventOwner(owner()), "PlayEffect", [name, life, at, rot] {
      PlayEffectView::Play(name, life, at, rot, nullptr);
    }));
    return Status::Success;
  }
  std::string name_;
  float destroy_ = 0, delay_ = 0;
  bool world_ = false;
};

class HangPointEffect final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_hangName", hang_);
    f.Field("m_effectId", effect_);
    // The value ends up as the second argument of Play, the one PlayEffect fills from m_destroy.
    // It does not postpone the effect, which is played at once.
    f.Field("m_delayTime", life_);
  }

 private:
  // Searched once among the owner's descendants, by the name that the tree data gives. A part that
  // is attached later is not found.
  void AwakeTask() override { point_ = engine::Handle<engine::Object>(owner()->FindDescendant(hang_)); }
  Status OnUpdate() override {
    engine::Object* point = point_.get();
    // Fails here, where most tasks of this kind succeed without their object, so a tree can react
    // to a missing attachment point.
    if (!point) return Status::Failure;
    // The point object goes along with a zero position and no rotation, while PlayEffect gives a
    // world position and no object.
    PlayEffectView::Play(effect_, life_, glm::vec3(0), glm::quat(1, 0, 0, 0), point);
    return Status::Success;
  }
  std::string hang_ = "Bone001", effect_ = "cowboyranshaoping";
  float life_ = 0;
  engine::Handle<engine::Object> point_;
};

class ShowEffect final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_IsShow", show_);
    f.Field("m_effectID", id_);
  }

 private:
  Status OnUpdate() override {
    // The effect made last stays alive (its scheduled show runs on it).
    effect_ = std::make_unique<CommomEffect>();
    // The effect has to be created on the owner before it can be shown or hidden.
    effect_->CreateEffect(owner(), id_.Get());
    effect_->ShowEffect(show_, 0);
    return Status::Success;
  }
  bool show_ = false;
  engine::bt::Shared<int> id_;
  // Owned by the task. Running the task again destroys the effect object made before, and the last
  // one goes together with the task.
  std::unique_ptr<CommomEffect> effect_;
};

}  // namespace

void RegisterPresentationTasks() {
  TaskFactory::Register<SetCamEnable>("SetCamEnable");
  TaskFactory::Register<SetFightUi>("SetFightUi");
  TaskFactory::Register<SendFovToCam>("SendFovToCam");
  TaskFactory::Register<CamAcConfig>("CamAcConfig");
  TaskFactory::Register<PlayAnimByName>("PlayAnimByName");
  TaskFactory::Register<CrossFadeAnimByName>("CrossFadeAnimByName");
  // Both idle names come from one template and differ just in the state they fade to. A further
  // idle needs a constant beside kIdle and a line here.
  TaskFactory::Register<FadeAllLayers<&kIdle>>("AcPlayIdle");
  TaskFactory::Register<FadeAllLayers<&kMachiIdle>>("AcPlayMachiIdle");
  TaskFactory::Register<AcPlayHit>("AcPlayHit");
  TaskFactory::Register<SetRoleVisible>("SetRoleVisible");
  TaskFactory::Register<PlayAudio>("PlayAudio");
  TaskFactory::Register<AcPlayEffectVoice>("AcPlayEffectVoice");
  TaskFactory::Register<AcCameraAct>("AcCameraAct");
  TaskFactory::Register<AcPlayCameraAction>("AcPlayCameraAction");
  TaskFactory::Register<PlayEffect>("PlayEffect");
  TaskFactory::Register<HangPointEffect>("HangPointEffect");
  TaskFactory::Register<ShowEffect>("ShowEffect");
}
