#pragma once
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
}

namespace rumbo::content {

// Every sound of the game, made once per process and shared. A clip's samples are synthesized
// when it is first played or prepared (the first scene prepares them all while the splash
// shows), never in a run without a sound device.
struct Sounds {
    static std::vector<std::shared_ptr<const engine::AudioClip>> All();
    static std::shared_ptr<const engine::AudioClip> Click();
    static std::shared_ptr<const engine::AudioClip> MenuBackground(); // a soft pad that loops
    static std::shared_ptr<const engine::AudioClip> Music();          // the looping fight track
    static std::shared_ptr<const engine::AudioClip> Hit();            // the player's blow landing
    static std::shared_ptr<const engine::AudioClip> EnemyPunch();
    static std::shared_ptr<const engine::AudioClip> Shield();
    static std::shared_ptr<const engine::AudioClip> Counter(); // a counter that worked
    static std::shared_ptr<const engine::AudioClip> Hurt();
    static std::shared_ptr<const engine::AudioClip> Whoosh();   // a dash
    static std::shared_ptr<const engine::AudioClip> WindUp();   // an enemy starts its attack warning
    static std::shared_ptr<const engine::AudioClip> KnockOut(); // an enemy goes down
    static std::shared_ptr<const engine::AudioClip> Win();      // the level-complete panel
    static std::shared_ptr<const engine::AudioClip> Loss();     // the level-failed panel
};

} // namespace rumbo::content
