#pragma once
// A canvas on a 1280x720 desktop screen (96 dpi) with helpers to place controls and to move
// fingers through the device events, as the platform layers do.
#include "engine/SceneObject.h"
#include "engine/input/InputFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

using engine::Vector2;

class UiFixture : public inputtest::InputFixture {
protected:
    UiFixture() {
        engine.device.screenWidth = 1280;
        engine.device.screenHeight = 720;
        engine.device.dpi = 96;
        root = engine.CreateObject("Canvas");
        canvas = root->AddComponent<engine::Canvas>();
    }

    // An element at an anchor point of its parent (the canvas by default), in reference units.
    engine::SceneObject* Element(const char* name, Vector2 anchor, Vector2 size, Vector2 offset = {},
                                 engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = engine.CreateObject(name, parent ? parent : root);
        o->AddComponent<engine::RectTransform>()->Place(anchor, size, offset);
        return o;
    }
    template <class T>
    T* Control(const char* name, Vector2 anchor, Vector2 size, Vector2 offset = {},
               engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = Element(name, anchor, size, offset, parent);
        o->AddComponent<engine::Image>();
        return o->AddComponent<T>();
    }
    // A full-size element that takes pointers through its image (a panel background).
    engine::SceneObject* Panel(const char* name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = engine.CreateObject(name, parent ? parent : root);
        o->AddComponent<engine::RectTransform>()->Stretch();
        o->AddComponent<engine::Image>();
        return o;
    }
    static Vector2 Center(const engine::Component* c) {
        return c->sceneObject()->GetComponent<engine::RectTransform>()->ScreenRect().center();
    }

    void Down(int finger, Vector2 p) { devices.QueueTouchDown(finger, p); }
    void Move(int finger, Vector2 p) { devices.QueueTouchMove(finger, p); }
    void Up(int finger, Vector2 p) { devices.QueueTouchUp(finger, p); }
    // Press and lift over two frames.
    void Tap(int finger, Vector2 p) {
        Down(finger, p);
        Frame();
        Up(finger, p);
        Frame();
    }

    engine::SceneObject* root = nullptr;
    engine::Canvas* canvas = nullptr;
};

} // namespace uitest
