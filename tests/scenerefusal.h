#pragma once
// The Main scene built on a copy of the shipped scene data with one file changed, for the
// cases where bad data must stop the start.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/main_scene.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "tempdir.h"
#include "testpaths.h"

namespace gm::test {

// The error the start stops with when `file` of the shipped data is changed by `edit`;
// empty when the scene builds.
inline std::string mainSceneRefusal(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
    namespace fs = std::filesystem;
    const fs::path src = dataDir();
    TempDir data("gm-scenedata"), app("gm-sceneapp");
    fs::copy(src, data.path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    nlohmann::json j = nlohmann::json::parse(std::ifstream(src / file), nullptr, true, true);
    edit(j);
    std::ofstream(data.path / file) << j.dump();
    EngineOptions o;
    o.dataDir = app.path;
    o.sceneData = data.path;
    Engine engine(o);
    try {
        buildMainScene(engine.scene());
    } catch (const DataError& e) {
        return e.what();
    }
    return {};
}

}  // namespace gm::test
