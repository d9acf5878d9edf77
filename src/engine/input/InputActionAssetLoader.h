#pragma once
#include <memory>
#include <string_view>

namespace engine {

class InputActionAsset;

// Builds an InputActionAsset from the JSON text of the action-asset format, checking every key
// it reads; see InputActionAsset::FromJson.
struct InputActionAssetLoader {
    static std::unique_ptr<InputActionAsset> Load(std::string_view json, std::string_view source);

private:
    class Impl;
};

} // namespace engine
