#pragma once
// The rewarded-video advertising service: initialise with a game id, load a placement by
// id, show it. Every answer arrives on a later frame of the game's loop, never inside the
// call that asked; only a completed showing is meant to pay.
#include <functional>
#include <string>

namespace gm {

enum class AdCompletion { Skipped, Completed, Unknown };

struct AdInitListener {
    std::function<void()> complete;
    std::function<void(const std::string& error, const std::string& message)> failed;
};

struct AdLoadListener {
    std::function<void(const std::string& placement)> loaded;
    std::function<void(const std::string& placement, const std::string& error, const std::string& message)> failed;
};

struct AdShowListener {
    std::function<void(const std::string& placement)> started;
    std::function<void(const std::string& placement)> clicked;
    std::function<void(const std::string& placement, AdCompletion state)> completed;
    std::function<void(const std::string& placement, const std::string& error, const std::string& message)> failed;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual void initialize(const std::string& gameId, bool testMode, AdInitListener listener) = 0;
    virtual void load(const std::string& placement, AdLoadListener listener) = 0;
    virtual void show(const std::string& placement, AdShowListener listener) = 0;
};

}  // namespace gm
