/*
 * Lets input tests run without real devices or asset files. InputFixture owns the engine: a test
 * queues events on its devices, and Frame steps the engine to apply them. AssetText gathers
 * actions, bindings and schemes as JSON, and Build writes them out as text and loads that with
 * InputActionAsset::FromJson, so test assets pass through the parser too.
 */
#pragma once
// A headless engine with the input devices, stepped on the fixed 60 Hz clock, and a small builder
// for action assets in the asset format.
#include "engine/Engine.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputDevices.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace inputtest {

using nlohmann::json;

class InputFixture : public ::testing::Test {
protected:
    engine::Engine engine;
    // Refers into engine, so it must stay declared after it: members are initialised in
    // declaration order.
    engine::InputDevices& devices = engine.GetService<engine::InputDevices>();

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Step(1.0 / 60.0);
    }
    void Key(engine::Key k, bool down) { devices.QueueKey(k, down); }
};

// Builds asset text: actions {name, type, expectedControlType, initialStateCheck} and bindings
// {path, action, groups, name, composite/part flags}; ids are made unique.
class AssetText {
public:
    AssetText& Action(const std::string& name, const std::string& type, const std::string& expected = "",
                      bool initialStateCheck = false) {
        // The JSON library reads a braced list of pairs that each begin with a string as an
        // object.
        actions_.push_back({{"name", name},
                            {"type", type},
                            {"id", Id()},
                            {"expectedControlType", expected},
                            {"processors", ""},
                            {"interactions", ""},
                            {"initialStateCheck", initialStateCheck}});
        return *this;
    }
    AssetText& Bind(const std::string& path, const std::string& action, const std::string& groups = "") {
        return Raw(Binding("", path, action, groups, false, false));
    }
    // The kind takes the place of the control path, as in "Dpad" or "2DVector(mode=1)".
    AssetText& Composite(const std::string& name, const std::string& kind, const std::string& action) {
        return Raw(Binding(name, kind, action, "", true, false));
    }
    // A part's JSON does not name its composite, so only its place in the list can tie them: add
    // parts right after their Composite.
    AssetText& Part(const std::string& part, const std::string& path, const std::string& action,
                    const std::string& groups = "") {
        return Raw(Binding(part, path, action, groups, false, true));
    }
    AssetText& Raw(json binding) {
        bindings_.push_back(std::move(binding));
        return *this;
    }
    AssetText& Scheme(const std::string& name, const std::string& devicePath) {
        schemes_.push_back(
            {{"name", name},
             {"bindingGroup", name},
             {"devices",
              json::array({{{"devicePath", devicePath}, {"isOptional", false}, {"isOR", false}}})}});
        return *this;
    }

    // Each call draws a new map id, so two texts from one builder differ. json::array keeps a
    // one-element list a list, where bare braces could be taken as the element itself.
    json Json() const {
        return {
            {"name", "Test"},
            {"maps",
             json::array({{{"name", "Map"}, {"id", Id()}, {"actions", actions_}, {"bindings", bindings_}}})},
            {"controlSchemes", schemes_}};
    }
    std::string Text() const { return Json().dump(2); }
    std::unique_ptr<engine::InputActionAsset> Build() const {
        return engine::InputActionAsset::FromJson(Text(), "test asset");
    }

    // The counter is shared by all builders in the process, so ids do not repeat between assets.
    static std::string Id() {
        static int n = 0;
        char buf[40];
        std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", ++n);
        return buf;
    }

private:
    json Binding(const std::string& name, const std::string& path, const std::string& action,
                 const std::string& groups, bool composite, bool part) const {
        return {{"name", name},
                {"id", Id()},
                {"path", path},
                {"interactions", ""},
                {"processors", ""},
                {"groups", groups},
                {"action", action},
                {"isComposite", composite},
                {"isPartOfComposite", part}};
    }

    // Set to arrays because a default json is null, and an empty list would then be written as
    // null instead of [].
    json actions_ = json::array();
    json bindings_ = json::array();
    json schemes_ = json::array();
};

} // namespace inputtest
