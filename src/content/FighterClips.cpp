/*
 * Builds the fighters' animation clips in code, from key poses given as bone angles. A Pose holds
 * one rotation per bone and a hips offset; most poses copy an earlier one and override a few
 * bones, so a change to Stance or Crouch reaches many clips. ClipBuilder turns each pose into keys
 * on every bone, either at listed times or, for the walk, run and strafe cycles, by sampling a
 * function of the phase. Each public function builds its clip on the first call, keeps it in a
 * static local and returns that same clip from then on.
 */
#include "content/FighterClips.h"

#include "content/FighterRig.h"
#include "engine/animation/AnimationClip.h"
#include "engine/math/Mathf.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rumbo::content {

using engine::AnimationClip;
using engine::Vector3;

namespace {

// Angle conventions of the rig (local Euler degrees): limbs hang down in the bind pose; a pitch
// of -90 raises an arm or a leg straight forward, a positive pitch bends a knee back (and leans a
// spine forward), a negative pitch bends an elbow up; a positive roll swings a limb out to the
// fighter's right, so the left limbs open with a negative roll; a positive yaw turns right.
enum B { Hips, Spine, Chest, Head, LUA, LLA, LH, RUA, RLA, RH, LUL, LLL, LF, RUL, RLL, RF, kBoneCount };

// Indexed by B, so the order must follow the enum exactly. A name left out would still compile and
// leave a null pointer in the last slot, which Key would pass on as a bone name.
constexpr std::array<const char*, kBoneCount> kNames{
    Bones::kHips,          Bones::kSpine,         Bones::kChest,         Bones::kHead,
    Bones::kLeftUpperArm,  Bones::kLeftLowerArm,  Bones::kLeftHand,      Bones::kRightUpperArm,
    Bones::kRightLowerArm, Bones::kRightHand,     Bones::kLeftUpperLeg,  Bones::kLeftLowerLeg,
    Bones::kLeftFoot,      Bones::kRightUpperLeg, Bones::kRightLowerLeg, Bones::kRightFoot};

// For each bone, the bone that takes its rotation when a pose is mirrored. Bones on the centre
// line map to themselves, and the left and right entries must point at each other, so that
// mirroring twice gives back the first pose. A missing entry would read as Hips, since that is
// value 0.
constexpr std::array<B, kBoneCount> kMirror{Hips, Spine, Chest, Head, RUA, RLA, RH,  LUA,
                                            LLA,  LH,    RUL,   RLL,  RF,  LUL, LLL, LF};

// One key pose in local Euler degrees. A fresh Pose is all zeros, the bind pose with hanging
// limbs, so a pose that does not start from Stance or Crouch must set every bone that should
// differ from that. The setters change the pose in place and return it for chaining; copy a pose
// before varying it.
struct Pose {
    std::array<Vector3, kBoneCount> rot{};
    Vector3 hips{}; // offset of the hips from the bind position, units

    // Replaces all three angles, so an axis meant to keep its earlier value has to be given again.
    Pose& Set(B b, Vector3 euler) {
        rot[b] = euler;
        return *this;
    }
    // Sums the angles axis by axis on top of what the pose already has: Idle adds 4 to the left
    // upper arm's pitch of -52 and gets -48, a slightly lower arm.
    Pose& Add(B b, Vector3 euler) {
        rot[b] = rot[b] + euler;
        return *this;
    }
    // Replaces the offset, it does not add to it: Crouch moves a Stance at -0.05 to -0.2, not to
    // -0.25.
    Pose& Move(Vector3 offset) {
        hips = offset;
        return *this;
    }
    // The same pose on the other side: left and right swap, yaw and roll change sign.
    Pose Mirror() const {
        // Pitch and the height and forward offsets stay as they are. A right thigh of {-10, 0, 22}
        // becomes a left thigh of {-10, 0, -22}, still opening outwards.
        Pose m;
        for (int b = 0; b < kBoneCount; ++b) {
            Vector3 r = rot[b];
            m.rot[kMirror[b]] = {r.x, -r.y, -r.z};
        }
        m.hips = {-hips.x, hips.y, hips.z};
        return m;
    }
};

// Guard stance: knees soft, left foot a little forward, fists up by the chin.
Pose Stance() {
    Pose p;
    p.Move({0, -0.05f, 0});
    p.Set(Hips, {0, -6, 0});
    p.Set(Spine, {6, 4, 0}).Set(Chest, {4, 6, 0}).Set(Head, {-8, -4, 0});
    p.Set(LUA, {-52, 0, -14}).Set(LLA, {-100, 0, 0}).Set(LH, {0, 0, 10});
    p.Set(RUA, {-46, 0, 16}).Set(RLA, {-108, 0, 0}).Set(RH, {0, 0, -10});
    // The pitches of thigh, knee and foot nearly cancel, which keeps the sole about level: left
    // -22 + 30 - 8 = 0, right -4 + 26 - 20 = 2. Change one of them and the foot needs the opposite
    // change.
    p.Set(LUL, {-22, 0, -6}).Set(LLL, {30, 0, 0}).Set(LF, {-8, 6, 0});
    p.Set(RUL, {-4, 0, 8}).Set(RLL, {26, 0, 0}).Set(RF, {-20, 10, 0});
    return p;
}

// Knees deep, ready to spring.
Pose Crouch() {
    Pose p = Stance();
    p.Move({0, -0.2f, 0});
    // The same balance as in Stance, with deeper angles: -58 + 92 - 30 = 4 on the left and -40 +
    // 88 - 44 = 4 on the right. Arms, chest, head and the hips' yaw carry over from Stance.
    p.Set(LUL, {-58, 0, -8}).Set(LLL, {92, 0, 0}).Set(LF, {-30, 0, 0});
    p.Set(RUL, {-40, 0, 8}).Set(RLL, {88, 0, 0}).Set(RF, {-44, 0, 0});
    p.Set(Spine, {18, 0, 0});
    return p;
}

// Fills one clip through chained calls. Done hands out the shared pointer itself and not a copy,
// so a key added to the builder afterwards would still change the finished clip.
class ClipBuilder {
public:
    ClipBuilder(std::string name, float length, bool loop)
        : clip_(std::make_shared<AnimationClip>(std::move(name), length, loop)) {}

    // Writes a key for every bone, even those the pose left at zero, so all tracks of a clip have
    // the same key times. The hips' position key is absolute, bind height plus the pose's offset,
    // because Pose stores only the offset.
    ClipBuilder& Key(float t, const Pose& p) {
        for (int b = 0; b < kBoneCount; ++b)
            clip_->AddRotationKey(kNames[b], t, p.rot[b]);
        clip_->AddPositionKey(Bones::kHips, t, Vector3{0, Bones::kHipsHeight, 0} + p.hips);
        return *this;
    }
    // Without an argument the event carries an empty optional, as HitEvent does here;
    // SetTrailParent passes a number.
    ClipBuilder& Event(float t, const char* name, std::optional<int> arg = std::nullopt) {
        clip_->AddEvent(t, name, arg);
        return *this;
    }
    // A cycle from a function of the phase (0..1), keyed `keys` times and closed on itself.
    ClipBuilder& Cycle(int keys, const std::function<Pose(float)>& at) {
        // Runs to keys inclusive, so 8 keys give 9 samples. The last one asks for phase 0 instead
        // of 1, which makes it equal to the first to the bit; sin of a full turn in floats is not
        // exactly 0 and would leave a tiny seam. keys must be at least 1, or the phase is 0/0.
        for (int i = 0; i <= keys; ++i) {
            float phase = float(i) / keys;
            Key(phase * clip_->length, at(i == keys ? 0.0f : phase));
        }
        return *this;
    }
    FighterClips::Clip Done() { return clip_; }

private:
    std::shared_ptr<AnimationClip> clip_;
};

constexpr float kTau = engine::Mathf::PI * 2;

// One step cycle with both feet half a cycle apart. At phase 0.25 s is 1: the left thigh is
// furthest forward and the right furthest back, while the arms do the opposite. The hips bob at
// twice the rate, highest when the legs pass each other (0 and 0.5) and lowest at full stride.
// stride, knee, lean and armSwing are degrees.
Pose WalkPose(float phase, float stride, float knee, float lean, float armSwing) {
    const float s = std::sin(kTau * phase), c = std::cos(kTau * phase);
    Pose p = Stance();
    p.Move({0, -0.05f + 0.022f * std::cos(2 * kTau * phase), 0});
    p.Set(Hips, {0, 7 * s, 0});
    p.Set(Spine, {6 + lean, -4 * s, 0}).Set(Chest, {4, -8 * s, 0}).Set(Head, {-6 - lean * 0.6f, 4 * s, 0});
    const float lThigh = -8 - stride * s, rThigh = -8 + stride * s;
    // Each knee folds only while its thigh swings forward, to lift the foot past the standing leg.
    // For the left that is where c is positive; the max keeps the bend at 12 for the rest of the
    // cycle, so the knee never bends the wrong way.
    const float lKnee = 12 + knee * std::max(0.0f, c), rKnee = 12 + knee * std::max(0.0f, -c);
    // The foot takes back 45 percent of the leg's total pitch. In Walk at phase 0 the left leg has
    // -8 + 52 = 44, so the foot gets -19.8.
    p.Set(LUL, {lThigh, 0, -4}).Set(LLL, {lKnee, 0, 0}).Set(LF, {-0.45f * (lThigh + lKnee), 0, 0});
    p.Set(RUL, {rThigh, 0, 4}).Set(RLL, {rKnee, 0, 0}).Set(RF, {-0.45f * (rThigh + rKnee), 0, 0});
    p.Set(LUA, {-44 + armSwing * s, 0, -12}).Set(RUA, {-44 - armSwing * s, 0, 12});
    p.Set(LLA, {-96, 0, 0}).Set(RLA, {-96, 0, 0});
    return p;
}

// open and follow run from 0 to 1 and back once per cycle, and only the legs and hips move; the
// upper body keeps the guard of Stance.
Pose StrafePose(float phase) {
    // Stepping to the fighter's right: the right foot leads out, the left follows it in.
    const float open = 0.5f - 0.5f * std::cos(kTau * phase);
    // The lag of 1.1 radians is about 0.175 of a cycle, or 0.14 s in the 0.8 s clips, so the left
    // leg opens after the right.
    const float follow = 0.5f - 0.5f * std::cos(kTau * phase - 1.1f);
    Pose p = Stance();
    p.Move({0, -0.06f + 0.02f * std::cos(2 * kTau * phase), 0});
    p.Set(Hips, {0, -6, -3});
    p.Set(RUL, {-10, 0, 6 + 16 * open}).Set(RLL, {30 + 14 * open, 0, 0}).Set(RF, {-18, 0, -10 * open});
    p.Set(LUL, {-14, 0, -4 - 10 * follow}).Set(LLL, {30 + 12 * follow, 0, 0}).Set(LF, {-14, 0, 8 * follow});
    return p;
}

} // namespace

// ---- Locomotion

FighterClips::Clip FighterClips::Idle() {
    static const Clip c = [] {
        Pose a = Stance(), b = Stance();
        b.Move({0, -0.075f, 0})
            .Add(Chest, {3, 0, 0})
            .Add(LUA, {4, 0, 0})
            .Add(RUA, {4, 0, 0})
            .Add(Head, {2, 0, 0});
        // The first and last key use the same pose, so the loop restarts without a jump. The other
        // looping idles are closed the same way.
        return ClipBuilder("Idle", 1.6f, true).Key(0, a).Key(0.8f, b).Key(1.6f, a).Done();
    }();
    return c;
}

FighterClips::Clip FighterClips::Walk() {
    static const Clip c =
        ClipBuilder("Walk", 0.9f, true).Cycle(8, [](float ph) { return WalkPose(ph, 26, 40, 2, 14); }).Done();
    return c;
}

FighterClips::Clip FighterClips::Run() {
    static const Clip c = ClipBuilder("Run", 0.6f, true)
                              .Cycle(8,
                                     [](float ph) {
                                         Pose p = WalkPose(ph, 46, 78, 14, 38);
                                         // Overrides the walk's bob with a larger one, from 0.015
                                         // down to -0.075. Eight keys sample the doubled cosine at
                                         // 1, 0, -1, 0 and so on, so they catch its peaks and
                                         // lows; fewer keys could miss them.
                                         p.Move({0, -0.03f + 0.045f * std::cos(2 * kTau * ph), 0});
                                         p.Set(LLA, {-92, 0, 0}).Set(RLA, {-92, 0, 0});
                                         return p;
                                     })
                              .Done();
    return c;
}

FighterClips::Clip FighterClips::WalkBack() {
    // Runs the walk's phase backwards, so the legs retrace a forward step in reverse. The negative
    // lean takes the spine from 6 to 2 degrees, more upright than in Walk.
    static const Clip c = ClipBuilder("WalkBack", 1.0f, true)
                              .Cycle(8, [](float ph) { return WalkPose(1 - ph, 20, 34, -4, 8); })
                              .Done();
    return c;
}

FighterClips::Clip FighterClips::StrafeRight() {
    static const Clip c = ClipBuilder("StrafeRight", 0.8f, true).Cycle(8, StrafePose).Done();
    return c;
}

FighterClips::Clip FighterClips::StrafeLeft() {
    // Mirrors the whole pose, the guard included: while stepping left the right foot and the right
    // side's arm angles take the places of the left ones.
    static const Clip c = ClipBuilder("StrafeLeft", 0.8f, true)
                              .Cycle(8, [](float ph) { return StrafePose(ph).Mirror(); })
                              .Done();
    return c;
}

// ---- Player attacks

FighterClips::Clip FighterClips::AirKick() {
    static const Clip c = [] {
        Pose chamber = Crouch();
        chamber.Move({0, 0.32f, 0}).Set(Spine, {-6, 0, 0});
        chamber.Set(RUL, {-82, 0, 4}).Set(RLL, {108, 0, 0}).Set(RF, {-10, 0, 0});
        chamber.Set(LUL, {-64, 0, -6}).Set(LLL, {112, 0, 0});
        // Starts from the chambered leg and opens the knee from 108 to 0 while the thigh rises
        // only from -82 to -96, so the kick snaps out from the knee.
        Pose impact = chamber;
        impact.Move({0, 0.38f, 0.05f}).Set(Spine, {-16, 0, 0}).Set(Chest, {-6, 0, 0}).Set(Head, {8, 0, 0});
        impact.Set(RUL, {-96, 0, 2}).Set(RLL, {0, 0, 0}).Set(RF, {28, 0, 0});
        impact.Set(LUL, {-38, 0, -6}).Set(LLL, {118, 0, 0}).Set(LF, {20, 0, 0});
        impact.Set(RUA, {30, 0, 30}).Set(RLA, {-40, 0, 0}).Set(LUA, {-70, 0, -10}).Set(LLA, {-80, 0, 0});
        Pose land = Crouch();
        land.Move({0, -0.1f, 0});
        // The same constant times the impact pose and the HitEvent, so the blow lands on the frame
        // where the leg is straight. The pose is keyed again at 0.52 to hold it for a moment. The
        // constant has to stay between the neighbouring keys, 0.3 and 0.52, and below
        // kAttackCooldown, which counts on the blow landing before the next press is taken. The
        // other attacks are timed in the same manner.
        return ClipBuilder("AirKick", 0.72f, false)
            .Event(0, "SetTrailParent", 2)
            .Key(0, Stance())
            .Key(0.14f, Crouch())
            .Key(0.3f, chamber)
            .Key(kAirKickImpact, impact)
            .Key(0.52f, impact)
            .Key(0.62f, land)
            .Key(0.72f, Stance())
            .Event(kAirKickImpact, "HitEvent")
            .Done();
    }();
    return c;
}

FighterClips::Clip FighterClips::AirKick2() {
    static const Clip c = [] {
        // A full turn about the hips, keyed every 120 degrees or less so each step turns the short way.
        Pose wind = Crouch();
        wind.Set(Hips, {0, 60, 0});
        Pose spin = Crouch();
        spin.Move({0, 0.28f, 0}).Set(Hips, {0, 180, 0});
        spin.Set(LUL, {-30, 0, -70}).Set(LLL, {80, 0, 0}).Set(RUL, {-30, 0, 6}).Set(RLL, {60, 0, 0});
        spin.Set(LUA, {-20, 0, -60}).Set(RUA, {-20, 0, 60}).Set(LLA, {-50, 0, 0}).Set(RLA, {-50, 0, 0});
        Pose impact = spin;
        impact.Move({0, 0.3f, 0}).Set(Hips, {0, 300, 0}).Set(Spine, {0, 0, 18}).Set(Head, {0, 0, -14});
        // The left leg goes out to the side, a little past horizontal, and the knee opens from 80
        // to 4.
        impact.Set(LUL, {-18, 0, -98}).Set(LLL, {4, 0, 0}).Set(LF, {0, 0, -20});
        Pose through = impact;
        // The yaw now stands at 360 and the closing Stance at -6. As orientations these are only 6
        // degrees apart, so the last step does not unwind the whole turn.
        through.Move({0, 0.15f, 0}).Set(Hips, {0, 360, 0}).Set(LUL, {-30, 0, -50}).Set(LLL, {50, 0, 0});
        return ClipBuilder("AirKick2", 0.76f, false)
            .Event(0, "SetTrailParent", 4)
            .Key(0, Stance())
            .Key(0.14f, wind)
            .Key(0.3f, spin)
            .Key(kAirKick2Impact, impact)
            .Key(0.58f, through)
            .Key(0.76f, Stance())
            .Event(kAirKick2Impact, "HitEvent")
            .Done();
    }();
    return c;
}

FighterClips::Clip FighterClips::AirPunch() {
    static const Clip c = [] {
        Pose cock = Crouch();
        cock.Set(RUA, {40, 0, 20}).Set(RLA, {-115, 0, 0}).Set(Chest, {4, 28, 0});
        Pose leap = cock;
        leap.Move({0, 0.3f, 0.05f}).Set(Spine, {18, 0, 0});
        leap.Set(LUL, {-50, 0, -6}).Set(LLL, {90, 0, 0}).Set(RUL, {10, 0, 6}).Set(RLL, {70, 0, 0});
        Pose impact = leap;
        // The chest turns from 28 to -30, which brings the right shoulder forward with the fist,
        // while the elbow opens from -115 to -4. The head's yaw of 20 works against the chest, to
        // keep the face nearer the front.
        impact.Move({0, 0.26f, 0.12f}).Set(Spine, {26, 0, 0}).Set(Chest, {6, -30, 0}).Set(Head, {-24, 20, 0});
        impact.Set(RUA, {-92, 0, 4}).Set(RLA, {-4, 0, 0}).Set(RH, {0, 0, 0});
        impact.Set(LUA, {24, 0, -24}).Set(LLA, {-60, 0, 0});
        impact.Set(LUL, {-40, 0, -6}).Set(LLL, {70, 0, 0}).Set(RUL, {26, 0, 6}).Set(RLL, {50, 0, 0});
        return ClipBuilder("AirPunch", 0.68f, false)
            .Event(0, "SetTrailParent", 0)
            .Key(0, Stance())
            .Key(0.14f, cock)
            .Key(0.28f, leap)
            .Key(kAirPunchImpact, impact)
            .Key(0.5f, impact)
            .Key(0.6f, Crouch())
            .Key(0.68f, Stance())
            .Event(kAirPunchImpact, "HitEvent")
            .Done();
    }();
    return c;
}

FighterClips::Clip FighterClips::AirKick3() {
    static const Clip c = [] {
        Pose raise = Crouch();
        raise.Move({0, 0.4f, 0}).Set(Spine, {-14, 0, 0}).Set(Head, {10, 0, 0});
        raise.Set(RUL, {-150, 0, 4}).Set(RLL, {12, 0, 0}).Set(RF, {20, 0, 0});
        raise.Set(LUL, {-56, 0, -6}).Set(LLL, {104, 0, 0});
        raise.Set(LUA, {-150, 0, -30}).Set(RUA, {-140, 0, 30}).Set(LLA, {-20, 0, 0}).Set(RLA, {-20, 0, 0});
        Pose impact = raise;
        // An overhead kick coming down: the thigh drops from -150 to -72 with the knee almost
        // straight, as the spine tips from -14 to 22 and the hips sink from 0.4 to 0.22.
        impact.Move({0, 0.22f, 0.08f}).Set(Spine, {22, 0, 0}).Set(Head, {-18, 0, 0});
        impact.Set(RUL, {-72, 0, 4}).Set(RLL, {4, 0, 0}).Set(RF, {30, 0, 0});
        impact.Set(LUA, {20, 0, -40}).Set(RUA, {24, 0, 40}).Set(LLA, {-40, 0, 0}).Set(RLA, {-40, 0, 0});
        Pose land = Crouch();
        land.Set(RUL, {-44, 0, 6}).Set(RLL, {70, 0, 0});
        return ClipBuilder("AirKick3", 0.76f, false)
            .Event(0, "SetTrailParent", 3)
            .Key(0, Stance())
            .Key(0.13f, Crouch())
            .Key(0.3f, raise)
            .Key(kAirKick3Impact, impact)
            .Key(0.6f, land)
            .Key(0.76f, Stance())
            .Event(kAirKick3Impact, "HitEvent")
            .Done();
    }();
    return c;
}

FighterClips::Clip FighterClips::GroundPunch() {
    static const Clip c = [] {
        // Cock and impact start from Stance and not from Crouch, and the hips never rise above the
        // bind height, so this attack stays on the ground. The left elbow opens from -120 to -4.
        Pose cock = Stance();
        cock.Set(LUA, {-30, 0, -20}).Set(LLA, {-120, 0, 0}).Set(Chest, {4, 16, 0});
        Pose impact = Stance();
        impact.Move({0, -0.07f, 0.06f})
            .Set(Spine, {12, -10, 0})
            .Set(Chest, {4, -22, 0})
            .Set(Head, {-10, 16, 0});
        impact.Set(LUA, {-92, 0, -4}).Set(LLA, {-4, 0, 0});
        return ClipBuilder("GroundPunch", 0.5f, false)
            .Event(0, "SetTrailParent", 1)
            .Key(0, Stance())
            .Key(0.08f, cock)
            .Key(kGroundPunchImpact, impact)
            .Key(0.3f, impact)
            .Key(0.5f, Stance())
            .Event(kGroundPunchImpact, "HitEvent")
            .Done();
    }();
    return c;
}

// ---- Defence and damage

FighterClips::Clip FighterClips::Dodge() {
    static const Clip c = [] {
        Pose duck = Crouch();
        duck.Move({0, -0.22f, -0.12f}).Set(Spine, {-18, 0, 0}).Set(Chest, {-8, 0, 0}).Set(Head, {14, 0, 0});
        // The upper arms roll inwards, against the usual opening signs, to bring the forearms in
        // front of the body. The duck is then held from 0.1 to 0.34.
        duck.Set(LUA, {-84, 0, 24}).Set(LLA, {-96, 0, 0}).Set(RUA, {-80, 0, -24}).Set(RLA, {-100, 0, 0});
        return ClipBuilder("Dodge", 0.5f, false)
            .Key(0, Stance())
            .Key(0.1f, duck)
            .Key(0.34f, duck)
            .Key(0.5f, Stance())
            .Done();
    }();
    return c;
}

FighterClips::Clip FighterClips::Hit() {
    static const Clip c = [] {
        Pose recoil = Stance();
        recoil.Move({0, -0.04f, -0.1f})
            .Set(Spine, {-20, 0, 0})
            .Set(Chest, {-10, 0, 6})
            .Set(Head, {-26, 0, -8});
        recoil.Set(LUA, {-30, 0, -44}).Set(LLA, {-50, 0, 0}).Set(RUA, {-24, 0, 48}).Set(RLA, {-46, 0, 0});
        recoil.Set(LUL, {-10, 0, -8}).Set(LLL, {20, 0, 0}).Set(RUL, {6, 0, 10}).Set(RLL, {30, 0, 0});
        Pose back = Stance();
        // Halfway back to the guard: the spine goes from 6 to -2 and the head from -8 to -16, so
        // the recoil, reached in 0.07 s, fades out more slowly than it came.
        back.Add(Spine, {-8, 0, 0}).Add(Head, {-8, 0, 0});
        return ClipBuilder("Hit", 0.45f, false)
            .Key(0, Stance())
            .Key(0.07f, recoil)
            .Key(0.22f, back)
            .Key(0.45f, Stance())
            .Done();
    }();
    return c;
}

FighterClips::Clip FighterClips::PlayerDead() {
    static const Clip c = [] {
        // Starts from the bind pose, so the guard is dropped and the arms hang.
        Pose knees;
        knees.Move({0, -0.44f, 0}).Set(Spine, {24, 0, 0}).Set(Chest, {10, 0, 0}).Set(Head, {26, 0, 0});
        knees.Set(LUL, {-4, 0, -6}).Set(LLL, {92, 0, 0}).Set(LF, {30, 0, 0});
        knees.Set(RUL, {-4, 0, 6}).Set(RLL, {92, 0, 0}).Set(RF, {30, 0, 0});
        knees.Set(LUA, {-6, 0, -8}).Set(RUA, {-6, 0, 8}).Set(LLA, {-10, 0, 0}).Set(RLA, {-10, 0, 0});
        Pose topple = knees;
        topple.Move({0, -0.58f, 0.25f}).Set(Hips, {50, 0, 0}).Set(LLL, {60, 0, 0}).Set(RLL, {60, 0, 0});
        topple.Set(LUA, {-60, 0, -20}).Set(RUA, {-60, 0, 20});
        Pose down;
        // Pitching the hips by 86 lays the whole body face down, and the offset lowers them by
        // 0.74 to the floor. The fall ends on two equal keys, so the non-looping clip comes to
        // rest.
        down.Move({0, -0.74f, 0.5f}).Set(Hips, {86, 0, 0}).Set(Head, {-30, 24, 0});
        down.Set(LUL, {-4, 0, -10}).Set(LLL, {8, 0, 0}).Set(RUL, {-4, 0, 10}).Set(RLL, {14, 0, 0});
        down.Set(LF, {40, 0, 0}).Set(RF, {40, 0, 0});
        down.Set(LUA, {-150, 0, -30}).Set(RUA, {-20, 0, 40}).Set(LLA, {-30, 0, 0}).Set(RLA, {-20, 0, 0});
        return ClipBuilder("Player Dead", 1.4f, false)
            .Key(0, Stance())
            .Key(0.35f, knees)
            .Key(0.7f, knees)
            .Key(0.95f, topple)
            .Key(1.15f, down)
            .Key(1.4f, down)
            .Done();
    }();
    return c;
}

FighterClips::Clip FighterClips::Death() {
    static const Clip c = [] {
        Pose flung = Stance();
        flung.Move({0, 0.12f, -0.45f}).Set(Hips, {-40, 0, 0}).Set(Head, {-30, 0, 0});
        flung.Set(LUA, {-150, 0, -40}).Set(RUA, {-150, 0, 40}).Set(LLA, {-10, 0, 0}).Set(RLA, {-10, 0, 0});
        flung.Set(LUL, {-50, 0, -10}).Set(LLL, {40, 0, 0}).Set(RUL, {-40, 0, 10}).Set(RLL, {50, 0, 0});
        Pose flat;
        // The counterpart of the player's fall: a hips pitch of -86 puts the fighter on the back.
        // The throw of 1.1 units backwards is in the hips' position keys, so the body ends up that
        // far from where the clip's root stands.
        flat.Move({0, -0.74f, -1.1f}).Set(Hips, {-86, 0, 0}).Set(Head, {-10, 20, 0});
        flat.Set(LUA, {-150, 0, -70}).Set(RUA, {-160, 0, 60}).Set(LLA, {-20, 0, 0}).Set(RLA, {-30, 0, 0});
        flat.Set(LUL, {-40, 0, -14}).Set(LLL, {34, 0, 0}).Set(RUL, {-26, 0, 14}).Set(RLL, {20, 0, 0});
        Pose settled = flat;
        // Only the legs still move after the body has landed at 0.55: they drop from their raised,
        // bent angles to nearly flat by 0.8.
        settled.Set(LUL, {-14, 0, -14}).Set(LLL, {10, 0, 0}).Set(RUL, {-8, 0, 16}).Set(RLL, {6, 0, 0});
        return ClipBuilder("Death", 1.1f, false)
            .Key(0, Stance())
            .Key(0.22f, flung)
            .Key(0.55f, flat)
            .Key(0.8f, settled)
            .Key(1.1f, settled)
            .Done();
    }();
    return c;
}

// ---- Expression idles

FighterClips::Clip FighterClips::HappyIdle() {
    static const Clip c = [] {
        Pose up;
        up.Move({0, 0.05f, 0}).Set(Head, {-12, 0, 0}).Set(Spine, {-4, 0, 0});
        up.Set(LUA, {-160, 0, -28}).Set(LLA, {-20, 0, 0}).Set(RUA, {-120, 0, 40}).Set(RLA, {-60, 0, 0});
        // The arms trade heights between the two poses, -160 against -120, so they pump in turn.
        // The knees bend as the hips drop by 0.08; head and spine stay as in up.
        Pose down = up;
        down.Move({0, -0.03f, 0})
            .Set(LUA, {-120, 0, -40})
            .Set(LLA, {-60, 0, 0})
            .Set(RUA, {-160, 0, 28})
            .Set(RLA, {-20, 0, 0});
        down.Set(LUL, {-14, 0, -4}).Set(LLL, {26, 0, 0}).Set(RUL, {-14, 0, 4}).Set(RLL, {26, 0, 0});
        return ClipBuilder("Happy Idle", 1.0f, true).Key(0, up).Key(0.5f, down).Key(1.0f, up).Done();
    }();
    return c;
}

FighterClips::Clip FighterClips::AngryIdle() {
    static const Clip c = [] {
        Pose a = Stance();
        a.Set(Spine, {18, 0, 0}).Set(Chest, {6, 0, 3}).Set(Head, {8, 0, 0});
        a.Set(LUA, {-18, 0, -22}).Set(LLA, {-64, 0, 0}).Set(RUA, {-18, 0, 22}).Set(RLA, {-64, 0, 0});
        Pose b = a;
        // The chest rolls from 3 to -3 and the arms lift by 6 degrees, a quick heave with the legs
        // left in the stance.
        b.Move({0, -0.08f, 0}).Set(Chest, {8, 0, -3}).Add(LUA, {-6, 0, 0}).Add(RUA, {-6, 0, 0});
        return ClipBuilder("Angry Idle", 0.6f, true).Key(0, a).Key(0.3f, b).Key(0.6f, a).Done();
    }();
    return c;
}

FighterClips::Clip FighterClips::DeadIdle() {
    static const Clip c = [] {
        Pose a;
        a.Move({0, -0.1f, 0}).Set(Spine, {26, 0, 0}).Set(Chest, {10, 0, 0}).Set(Head, {34, 0, 0});
        a.Set(LUA, {4, 0, -4}).Set(RUA, {4, 0, 4}).Set(LLA, {-8, 0, 0}).Set(RLA, {-8, 0, 0});
        a.Set(LUL, {-16, 0, -4}).Set(LLL, {30, 0, 0}).Set(RUL, {-16, 0, 4}).Set(RLL, {30, 0, 0});
        Pose b = a;
        // The sway goes to one side and back to the middle, since the roll runs 0, 4, 0 on the
        // spine and 0, 8, 0 on the head.
        b.Set(Spine, {26, 0, 4}).Set(Head, {34, 0, 8});
        return ClipBuilder("Dead Idle", 2.0f, true).Key(0, a).Key(1.0f, b).Key(2.0f, a).Done();
    }();
    return c;
}

// ---- Enemy punch

FighterClips::Clip FighterClips::EnemyPunch() {
    static const Clip c = [] {
        Pose wind = Stance();
        // Winds up with the chest turned 30 degrees to the right and the right arm drawn back; at
        // the impact the chest is at -28, so the shoulder drives the punch.
        wind.Move({0, -0.08f, -0.05f}).Set(Chest, {0, 30, 0}).Set(RUA, {36, 0, 24}).Set(RLA, {-110, 0, 0});
        Pose impact = Stance();
        impact.Move({0, -0.06f, 0.12f})
            .Set(Spine, {16, 0, 0})
            .Set(Chest, {6, -28, 0})
            .Set(Head, {-14, 18, 0});
        impact.Set(RUA, {-92, 0, 6}).Set(RLA, {-4, 0, 0}).Set(LUA, {-30, 0, -30}).Set(LLA, {-90, 0, 0});
        impact.Set(LUL, {-34, 0, -6}).Set(LLL, {40, 0, 0}).Set(RUL, {10, 0, 8}).Set(RLL, {24, 0, 0});
        // The clip's name differs from the method's, so a lookup by name has to use this string.
        // Unlike the player's attacks it sends no SetTrailParent, only the HitEvent at the impact.
        return ClipBuilder("Enemy AirPunch", 0.62f, false)
            .Key(0, Stance())
            .Key(0.16f, wind)
            .Key(kEnemyPunchImpact, impact)
            .Key(0.42f, impact)
            .Key(0.62f, Stance())
            .Event(kEnemyPunchImpact, "HitEvent")
            .Done();
    }();
    return c;
}

} // namespace rumbo::content
