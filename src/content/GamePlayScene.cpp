/*
 * Assembles a fight from its parts: player, cameras, blow effects, interface, enemies and the game
 * manager that runs them. The helpers build one part each and return the pointers that
 * BuildGamePlay then passes to the components that need them. The order matters: the player comes
 * before the cameras and the interface that refer to it, and the game manager is made after the
 * enemy groups. Movement, combat and the fight camera are built switched off, so the scene opens
 * on a still view of the arena. Difficulty, camera sensitivity and the shake option are read once,
 * during the build.
 */
#include "combat/AttackTrailController.h"
#include "combat/CharacterSkinController.h"
#include "combat/CombatScript.h"
#include "combat/EnemyDetection.h"
#include "combat/ParticleSystemScript.h"
#include "content/EnemyGroups.h"
#include "content/FightInterface.h"
#include "content/FightScenes.h"
#include "content/FightTuning.h"
#include "content/FighterControllers.h"
#include "content/FighterRig.h"
#include "content/GauntletScene.h"
#include "content/MeshKit.h"
#include "content/Sounds.h"
#include "content/Textures.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/OrbitCamera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionError.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchField.h"
#include "feedback/FightHints.h"
#include "feedback/FinalBlowCamera.h"
#include "feedback/HitFeedback.h"
#include "feedback/OccluderFade.h"
#include "feedback/TrailAnchor.h"
#include "game/DamageScreenController.h"
#include "game/GameManager.h"
#include "game/GameMode.h"
#include "game/MenuManager.h"
#include "game/PauseOnLeave.h"
#include "game/PlayOptions.h"
#include "game/PlayerHealth.h"
#include "input/RumboActions.h"
#include "player/DebugRestarter.h"
#include "player/FixRotations.h"
#include "player/FollowPlayerRoot.h"
#include "player/MovementInput.h"

#include <memory>

namespace rumbo::content {

using namespace rumbo::feedback;

using engine::Color;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
namespace T = FightTuning;

namespace {

// What BuildPlayer hands back so that the rest of the scene can be wired without searching for
// components. The pointers own nothing: the objects belong to the scene, and this struct is gone
// when the build ends.
struct Player {
    SceneObject* object = nullptr;
    CombatScript* combat = nullptr;
    MovementInput* movement = nullptr;
    PlayerHealth* health = nullptr;
    engine::PlayerInput* input = nullptr;
    engine::ImpulseSource* impulse = nullptr;
    SceneObject* punchPosition = nullptr;
    SceneObject* cover = nullptr;
    engine::AudioSource* shieldSound = nullptr;
    engine::AudioSource* whoosh = nullptr;
};

// Each call adds another source to the same object, so one fighter can carry several sounds with
// their own volumes. None starts by itself; whoever holds the returned pointer plays it.
engine::AudioSource* Sound(SceneObject* o, std::shared_ptr<const engine::AudioClip> clip, float volume = 1) {
    auto* a = o->AddComponent<engine::AudioSource>();
    a->clip = std::move(clip);
    a->playOnAwake = false;
    a->volume = volume;
    return a;
}

// Returns null when the actions cannot be read, and the caller stores that null as it is, so the
// fight is still built. An exception of another type is not caught and would stop the build.
std::shared_ptr<engine::InputActionAsset> LoadActions() {
    try {
        return std::shared_ptr<engine::InputActionAsset>(
            engine::InputActionAsset::FromJson(RumboActions::Json(), "RumboActions.inputactions"));
    } catch (const engine::InputActionError& e) {
        // The on-screen controls still play; only keyboard and gamepad actions are lost.
        engine::Log::Errorf("GamePlay: the input actions could not be read: {}", e.what());
        return nullptr;
    }
}

// An empty child that marks a spot on its parent. The position is local, so the spot moves and
// turns with the parent.
SceneObject* Point(SceneObject* parent, const char* name, Vector3 local) {
    SceneObject* o = parent->scene()->CreateObject(name, parent);
    o->transform().SetLocalPosition(local);
    return o;
}

// The trail streaks behind the striking limb; the attack clips move it from limb to limb.
engine::TrailRenderer* AttackTrail(SceneObject* hand) {
    SceneObject* o = hand->scene()->CreateObject("attackTrail", hand);
    o->AddComponent<TrailAnchor>();
    auto* t = o->AddComponent<engine::TrailRenderer>();
    // A point of the trail lives for 0.18 seconds, so a limb moving at 10 units a second draws a
    // streak about 1.8 long. A longer time would let one blow's trail run into the next.
    t->time = 0.18f;
    t->minVertexDistance = 0.05f;
    t->startWidth = 0.26f;
    t->endWidth = 0;
    t->startColor = {1, 0.95f, 0.75f, 0.9f};
    t->endColor = {1, 0.5f, 0.1f, 0};
    t->castShadows = false;
    auto m = std::make_shared<engine::Material>("Particles/Additive", "AttackTrail");
    // White leaves the trail's own colours untouched; they fade from pale yellow to a transparent
    // orange while the width runs down to 0.
    m->SetColor(Color::white());
    t->SetSharedMaterial(m);
    return t;
}

// The shield of the counter: a glassy bubble around the player, hidden until a counter.
SceneObject* Shield(SceneObject* player) {
    SceneObject* o = player->scene()->CreateObject("playerCover", player);
    o->transform().SetLocalPosition({0, 1.0f, 0});
    o->transform().SetLocalScale({2.1f, 2.4f, 2.1f});
    auto m = std::make_shared<engine::Material>("Transparent", "Shield");
    // The bubble must be marked transparent for its alpha of 0.32 to let the fighter show through.
    m->transparent = true;
    m->SetColor({0.35f, 0.85f, 1.0f, 0.32f});
    m->SetColor("_EmissionColor", {0.1f, 0.35f, 0.5f, 1});
    auto* r = o->AddComponent<engine::MeshRenderer>(MeshKit::Sphere(), m);
    // Otherwise the see-through bubble would throw a shadow like a solid body.
    r->castShadows = false;
    o->SetActive(false);
    return o;
}

// Builds the fighter in an order the components depend on: the rig first, since the animator, the
// trail and the skin work on its parts, then the sounds, then control and combat. Fields that need
// the cameras, the interface or the effects stay empty here and are filled by BuildGamePlay.
Player BuildPlayer(engine::Scene& s) {
    Player p;
    SceneObject* o = s.CreateObject("Player");
    o->tag = "Player";
    o->layer = T::kPlayerLayer;
    p.object = o;

    FighterLook look;
    look.top = {0.12f, 0.3f, 0.78f};
    look.pants = {0.08f, 0.12f, 0.3f};
    look.belt = {0.08f, 0.08f, 0.1f};
    look.gloves = {0.9f, 0.12f, 0.15f};
    look.shoes = {0.95f, 0.95f, 0.95f};
    look.band = {0.9f, 0.12f, 0.15f};
    look.playerEyes = true;
    FighterRig rig = BuildFighterRig(o, look);

    auto* capsule = o->AddComponent<engine::CharacterController>();
    capsule->radius = T::kCapsuleRadius;
    // The centre below is derived from this height. With a height of 1.8 and a skin of 0.08 it
    // would be 0.98, putting the capsule's lower end 0.08 above the object's origin. Change the
    // constant and the centre follows.
    capsule->height = T::kCapsuleHeight;
    // A skin higher, so the feet touch the floor.
    capsule->center = {0, T::kCapsuleHeight / 2 + capsule->skinWidth, 0};
    o->AddComponent<engine::Animator>(FighterControllers::Player());

    // CombatScript plays the first audio source of the player: the hit sound goes first.
    Sound(o, Sounds::Hit());
    // New sounds belong after the hit sound; one put before it would be heard in its place.
    p.shieldSound = Sound(o, Sounds::Shield(), 0.8f);
    auto* hurt = Sound(o, Sounds::Hurt(), 0.9f);
    p.whoosh = Sound(o, Sounds::Whoosh(), 0.6f);

    p.input = o->AddComponent<engine::PlayerInput>();
    // May be null after a failed load. The map named below has to exist in the action asset, since
    // it is looked up by that name.
    p.input->actions = LoadActions();
    p.input->defaultActionMap = "Player";

    p.movement = o->AddComponent<MovementInput>();
    p.movement->movementSpeed = T::kMovementSpeed;
    p.movement->rotationSpeed = T::kRotationSpeed;
    p.movement->fallSpeed = T::kFallSpeed;
    // The saved sensitivity scales both ways of turning the camera, so a value of 0.5 halves touch
    // and drag alike. It is read here once.
    p.movement->touchSpeed = T::kTouchSpeed * MenuManager::CameraSensitivity();
    p.movement->dragSpeed = T::kDragSpeed * MenuManager::CameraSensitivity();
    p.movement->smoothTouch = T::kSmoothTouch;
    p.movement->TopClamp = T::kTopClamp;
    p.movement->BottomClamp = T::kBottomClamp;
    // The same start pitch is given to CameraRoot in BuildGamePlay. If the two differed, the view
    // would jump when the movement first writes its own pitch to that root.
    p.movement->_orbicamTargetPitch = T::kStartPitch;
    // Movement and combat stay off while the intro is shown. Both are handed to GameManager, which
    // needs them to begin the fight.
    p.movement->SetEnabled(false);

    p.combat = o->AddComponent<CombatScript>();
    p.combat->attackCooldown = T::kAttackCooldown;
    // The chosen difficulty reaches the fight as a damage figure, so the combat itself need not
    // know about the setting.
    p.combat->enemyBlowDamage = PlayOptions::EnemyBlowDamage(PlayOptions::GetDifficulty());
    p.combat->SetEnabled(false);

    p.health = o->AddComponent<PlayerHealth>();
    p.health->maxHealth = T::kMaxHealth;
    // The hurt sound is the one source kept out of the Player struct: it is needed nowhere but
    // here.
    p.health->damageSound = hurt;

    o->AddComponent<DebugRestarter>();

    auto* trail = o->AddComponent<AttackTrailController>();
    // There is one trail, made on the right hand; the controller gets all four limbs so that it
    // can move the trail to the one that strikes. The limbs come from the rig, which must exist by
    // now.
    trail->trail = AttackTrail(rig.rightHand);
    trail->rightHand = rig.rightHand;
    trail->leftHand = rig.leftHand;
    trail->rightFoot = rig.rightFoot;
    trail->leftFoot = rig.leftFoot;

    // The look bought in the menu's shop; a fresh save wears the fighter as built.
    DressFromTheShop(*o->AddComponent<CharacterSkinController>(), rig);

    // Sets the form of the shake. Its strength for a given blow comes from the combat, as noted
    // where HitFeedback is wired.
    p.impulse = o->AddComponent<engine::ImpulseSource>();
    p.impulse->signalAmplitude = T::kShakeAmplitude;
    p.impulse->impulseDuration = T::kShakeDuration;
    p.impulse->signalFrequency = T::kShakeFrequency;

    // The stick sweep starts at waist height, so it meets the enemies' capsules square on.
    SceneObject* sweep = Point(o, "EnemyDetection", {0, T::kDetectionHeight, 0});
    // The detection lives on a child of the player, and its camera is still unset. BuildGamePlay
    // finds it again through the player's children to fill that in.
    auto* detection = sweep->AddComponent<EnemyDetection>();
    detection->layerMask = T::kDetectionMask;

    // Ahead of the fighter along its own forward axis, so the point stays in front whichever way
    // the fighter turns.
    p.punchPosition = Point(o, "punchPosition", {0, T::kPunchPointHeight, T::kPunchPointReach});
    p.cover = Shield(o);
    return p;
}

// A one-shot burst in world space that fades and shrinks (or grows) over its life: what the
// blows' effects have in common. `o` gets the system and an additive renderer.
struct BurstLook {
    // The looks below are filled by position, not by name. A field added or moved in the middle
    // shifts the values after it, often without a compile error, so new ones go at the end with a
    // default, as stretch does.
    const char* material;
    float duration, lifetime, speed, size;
    Color start, end;
    int count;
    engine::ParticleShape shape;
    float shapeRadius;
    // Multiplies the starting size by the end of a particle's life: below 1 it shrinks, above 1 it
    // grows. The punch's 0.28 times 0.2 ends at 0.056.
    float endSizeMultiplier;
    float stretch = 0; // > 0: sparks stretched along their motion by this much
};

// The object must not have a particle system yet, since this adds one along with its renderer.
// Nothing is seen until someone plays the returned system.
engine::ParticleSystem* OneShotBurst(SceneObject* o, const BurstLook& b) {
    auto* p = o->AddComponent<engine::ParticleSystem>();
    p->playOnAwake = false;
    p->looping = false;
    p->duration = b.duration;
    p->startLifetime = b.lifetime;
    p->startSpeed = b.speed;
    p->startSize = b.size;
    p->startColor = b.start;
    // With no steady rate, the particles come from the single burst at time 0: all of them at
    // once, and none afterwards because looping is off.
    p->rateOverTime = 0;
    p->bursts = {{0, b.count}};
    p->shape = b.shape;
    p->shapeRadius = b.shapeRadius;
    // The end colour counts only with this switch on; without it the particles would keep their
    // first colour and vanish abruptly.
    p->colorOverLifetime = true;
    p->endColor = b.end;
    p->endSizeMultiplier = b.endSizeMultiplier;
    // Particles already thrown stay where the blow landed, even if the effect's object is moved to
    // the next contact point while they fade.
    p->simulationSpace = engine::ParticleSimulationSpace::World;
    auto* r = o->AddComponent<engine::ParticleSystemRenderer>();
    if (b.stretch > 0) {
        r->renderMode = engine::ParticleRenderMode::Stretch;
        r->lengthScale = b.stretch;
    }
    // A new material for each burst, so that one effect can be given a texture without changing
    // the others.
    auto m = std::make_shared<engine::Material>("Particles/Additive", b.material);
    m->SetColor(Color::white());
    r->SetSharedMaterial(m);
    return p;
}

ParticleSystemScript* PunchEffect(engine::Scene& s) {
    SceneObject* o = s.CreateObject("punchParticle");
    // The lifetime is also the fade of the effect's alpha.
    OneShotBurst(o, {"Punch",
                     0.3f,
                     0.35f,
                     5.5f,
                     0.28f,
                     {1, 0.9f, 0.55f, 1},
                     {1, 0.45f, 0.1f, 0},
                     26,
                     engine::ParticleShape::Sphere,
                     0.12f,
                     0.2f,
                     0.06f});
    return o->AddComponent<ParticleSystemScript>();
}

// The flash of a landed blow: one big burst facing the camera and a ring of sparks, both short.
engine::ParticleSystem* ImpactEffect(engine::Scene& s) {
    SceneObject* o = s.CreateObject("impactFlash");
    // A single particle with no speed: it stays at the contact point and swells to one and a half
    // times kImpactSize while it fades within 0.16 seconds.
    engine::ParticleSystem* p = OneShotBurst(o, {"ImpactFlash",
                                                 0.1f,
                                                 0.16f,
                                                 0,
                                                 T::kImpactSize,
                                                 {1, 0.97f, 0.8f, 1},
                                                 {1, 0.6f, 0.15f, 0},
                                                 1,
                                                 engine::ParticleShape::Point,
                                                 1,
                                                 1.5f});
    // The burst has just made this material for itself, so the picture set here does not appear on
    // the sparks or the punch.
    o->GetComponent<engine::ParticleSystemRenderer>()->sharedMaterial()->SetMainTexture(
        Textures::ImpactBurst());
    // The sparks are a child of the flash, so they move with it and are reached through it; only
    // the flash is returned. At speed 7 for 0.22 seconds they fly about 1.5 units, outrunning the
    // flash.
    SceneObject* sparks = s.CreateObject("impactSparks", o);
    OneShotBurst(sparks, {"ImpactSparks",
                          0.1f,
                          0.22f,
                          7,
                          0.16f,
                          {1, 0.9f, 0.5f, 1},
                          {1, 0.4f, 0.1f, 0},
                          14,
                          engine::ParticleShape::Sphere,
                          0.05f,
                          0.3f,
                          0.05f});
    return p;
}

} // namespace

// Builds the scene from the player outwards: cameras follow the player, the combat gets effects
// and cameras, the interface gets the combat, and the game manager gets them all. Moving a block
// up usually means using a pointer that is not there yet.
void BuildGamePlay(engine::Scene& s) {
    // A plain evening sky until the environment, loaded next, sets its own.
    engine::RenderSettings& look = engine::RenderSettings::Active();
    look.skybox = engine::RenderSettings::GradientSky("gamePlaySky", {0.25f, 0.45f, 0.8f},
                                                      {0.75f, 0.8f, 0.85f}, {0.3f, 0.28f, 0.26f});
    look.ambientLight = {0.45f, 0.47f, 0.52f, 1};
    look.fog = false;

    // The fight floor: endless, so a level never lacks ground whatever its environment draws.
    SceneObject* floor = s.CreateObject("Floor");
    floor->layer = T::kPropLayer;
    floor->AddComponent<engine::PlaneCollider>();

    SceneObject* mainCamera = s.CreateObject("Main Camera");
    mainCamera->tag = "MainCamera";
    // The real camera starts exactly where the intro's virtual camera stands, with the same
    // direction, so the first picture needs no move to get there.
    mainCamera->transform().SetPosition(T::kIntroPosition);
    mainCamera->transform().SetRotation(Quaternion::LookRotation(T::kIntroLookAt - T::kIntroPosition));
    auto* cam = mainCamera->AddComponent<engine::Camera>();
    cam->fieldOfView = T::kFightFieldOfView;
    cam->farClipPlane = 400;
    auto* brain = mainCamera->AddComponent<engine::CameraBrain>();
    // The default way from one virtual camera to another, hence also from the intro to the fight:
    // a gentle start and stop over kCameraBlend.
    brain->defaultBlend = {engine::CameraBlendStyle::EaseInOut, T::kCameraBlend};
    mainCamera->AddComponent<engine::AudioListener>();
    auto* fade = mainCamera->AddComponent<OccluderFade>();

    Player player = BuildPlayer(s);
    // The fade component is made with the camera, before there is a player, so its target is set
    // as soon as the player exists.
    fade->player = player.object;

    SceneObject* root = s.CreateObject("CameraRoot");
    // The root is an object of its own, not a child of the player, so the view does not swing
    // round when the fighter turns. It starts at the same offset that FollowPlayerRoot keeps,
    // which avoids a jump on the first frame.
    root->transform().SetPosition(player.object->transform().position() + T::kRootOffset);
    root->transform().SetRotation(Quaternion::Euler(T::kStartPitch, 0, 0));
    auto* follow = root->AddComponent<FollowPlayerRoot>();
    follow->player = player.object;
    follow->offset = T::kRootOffset;
    auto* fix = root->AddComponent<FixRotations>();
    fix->movementInput = player.movement;
    fix->SetEnabled(false);
    // Closes the loop: the movement turns this root, and the orbit camera below follows it.
    player.movement->OrbicamCameraTarget = root;

    // Before the first touch: a wide shot of the arena.
    SceneObject* intro = s.CreateObject("mainMenuCamera");
    intro->transform().SetPosition(T::kIntroPosition);
    intro->transform().SetRotation(Quaternion::LookRotation(T::kIntroLookAt - T::kIntroPosition));
    auto* introCam = intro->AddComponent<engine::VirtualCamera>();
    introCam->priority = T::kIntroPriority;
    introCam->fieldOfView = 50;

    SceneObject* fight = s.CreateObject("gamePlayCamera");
    auto* orbit = fight->AddComponent<engine::OrbitCamera>();
    orbit->follow = root;
    orbit->priority = T::kFightPriority;
    orbit->fieldOfView = T::kFightFieldOfView;
    // No shoulder offset and a side of 0.5, halfway between left and right, keep the camera
    // centred behind the root.
    orbit->shoulderOffset = {0, 0, 0};
    orbit->verticalArmLength = T::kOrbitArm;
    orbit->cameraSide = 0.5f;
    orbit->cameraDistance = T::kOrbitDistance;
    // An upright phone sees the circle of enemies, not only the fighter.
    orbit->minHorizontalFieldOfView = T::kFightMinAcross;
    // A view of 40 degrees from top to bottom spans only about 23 across on a 9:16 screen. The
    // least width above widens it there, and this cap keeps the widening from going too far.
    orbit->maxFieldOfView = T::kFightMaxFieldOfView;
    orbit->damping = T::kOrbitDamping;
    // Both this camera and the last blow's are built inactive, which leaves the intro as the one
    // in view. GameManager gets this one and the intro to switch between them; the combat gets the
    // other.
    fight->SetActive(false);

    SceneObject* focus = s.CreateObject("lastHitFocusObject");
    SceneObject* lastHit = s.CreateObject("lastHitCamera");
    auto* finalCam = lastHit->AddComponent<FinalBlowCamera>();
    finalCam->player = player.object;
    // Camera and combat share this same focus object, so wherever the combat puts it is what the
    // last shot frames.
    finalCam->focus = focus;
    finalCam->priority = T::kFinalBlowPriority;
    finalCam->fieldOfView = T::kFinalBlowFieldOfView;
    finalCam->side = T::kFinalBlowSide;
    finalCam->height = T::kFinalBlowHeight;
    lastHit->SetActive(false);

    ParticleSystemScript* punch = PunchEffect(s);

    CombatScript* combat = player.combat;
    combat->punchPosition = player.punchPosition;
    combat->punchParticle = punch;
    combat->lastHitCamera = lastHit;
    combat->lastHitFocusObject = focus;
    combat->playerCover = player.cover;
    combat->sheildSound = player.shieldSound;
    // A landed blow: the flash at the contact point, a shake that grows with the blow (the combat
    // has set the gain from the dash length), the hit-stop of the pair.
    auto* feedback = player.object->AddComponent<HitFeedback>();
    // The combat is passed in before the interface exists because the feedback concerns only the
    // blow: the shake, the flash and the hit-stop.
    feedback->combat = combat;
    feedback->shake = player.impulse;
    feedback->impact = ImpactEffect(s);
    feedback->cameraShake = PlayOptions::CameraShake();
    engine::Ref<engine::AudioSource> whoosh(player.whoosh);
    // The listener holds a Ref, which is empty once the source is destroyed, so an event that
    // comes late finds nothing to play instead of a dead pointer. The enemy passed along is not
    // needed for the sound.
    combat->OnTrajectory.AddListener(player.whoosh, [whoosh](EnemyScript*) {
        if (whoosh) whoosh->Play();
    });
    // The result is used without a check, so BuildPlayer must have made the detection. Passing
    // true is meant to find it even on an inactive child.
    player.object->GetComponentInChildren<EnemyDetection>(true)->cam = mainCamera;

    FightInterface ui = BuildFightInterface(s);
    player.health->healthBar = ui.healthBar;
    // Needs the finished interface and the player's components together, so it cannot move into
    // either builder.
    BindFightCues(ui, combat, player.health, player.movement);

    // A gauntlet brings its own waves instead of the level groups.
    const bool gauntlet = GameMode::Gauntlet();
    // In a gauntlet the table is left blank, so no level enemies are built to stand around beside
    // the waves.
    EnemyGroupTable groups = gauntlet ? EnemyGroupTable{} : BuildEnemyGroups(s);

    // Last, so that when it wakes (after the whole scene is built) every group exists.
    SceneObject* managerObject = s.CreateObject("GameManager");
    auto* game = managerObject->AddComponent<GameManager>();
    managerObject->AddComponent<PauseOnLeave>();
    auto* click = managerObject->AddComponent<engine::AudioSource>();
    // The click has a source of its own on the manager, apart from the fighter's, whose first
    // source the combat takes for the hit.
    click->clip = Sounds::Click();
    click->playOnAwake = false;
    game->buttonClick = click;
    game->joystick = ui.joystick;
    game->touch = ui.touch;
    game->hitButton = ui.hitButton;
    game->counterButton = ui.counterButton;
    game->combatScript = combat;
    game->gamePlayCamera = fight;
    game->mainMenuCamera = intro;
    game->gameplayUI = ui.gameplayUI;
    game->playerUI = ui.playerUI;
    game->pauseUI = ui.pauseUI;
    game->movementInput = player.movement;
    game->fixRotations = fix;
    game->gameStartText = ui.gameStartText;
    game->coinsText = ui.coinsText;
    game->animateCoins = ui.animateCoins;
    game->levelCompletePanel = ui.levelCompletePanel;
    game->levelFailedPanel = ui.levelFailedPanel;
    game->levelText = ui.levelText;
    game->damageScreen = ui.damageScreen;
    // Row 0 of the table feeds the first list, row 1 the second and row 2 the third, with three
    // entries in each. The loop runs in a gauntlet too, so the lists then have their usual length
    // but hold no groups.
    for (int i = 0; i < 3; ++i) {
        game->enemyLevels1.push_back(groups[0][i]);
        game->enemyLevels2.push_back(groups[1][i]);
        game->enemyLevels3.push_back(groups[2][i]);
    }
    // Comes after the manager's fields are filled, since the controls of the interface are now
    // tied to it.
    WireFightInterface(ui, game, player.health, player.input);
    ui.hints->game = game;
    // The waves come last of all: they are given the interface, the manager, the combat and the
    // player, all of them wired by this point.
    if (gauntlet) BuildGauntlet(s, ui, game, combat, player.health, player.object);
}

} // namespace rumbo::content
