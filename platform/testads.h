#pragma once
// The stand-in advertising service: no ad network is asked. A showing is a panel "Test
// advertisement" over the whole scene (object "testad", children "watch" and "skip"):
// "Watch to the end" completes it, "Skip" reports it skipped. Loads succeed unless
// `nofill` is set. In `scripted` mode nothing answers by itself and a test delivers each
// answer with the calls below, which also work beside the automatic answers (a doubled
// completion, another placement's). Answers go to the listener of the last request of
// their kind, on a later frame.
#include <set>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/scene.h"

namespace gm {

class Engine;

class TestAds : public AdService {
public:
    static constexpr const char* kPanel = "testad";
    static constexpr int kPanelOrder = 30;   // over every screen of the game

    explicit TestAds(Engine& engine) : engine_(engine) {}

    bool nofill = false;      // every load fails with NO_FILL
    bool scripted = false;    // answers come only from the calls below

    // What the game asked, in order: "initialize", "load <placement>", "show <placement>".
    std::vector<std::string> requests;
    std::string gameId;
    bool testMode = false;
    int count(const std::string& request) const;

    void initialize(const std::string& gameId, bool testMode, AdInitListener listener) override;
    void load(const std::string& placement, AdLoadListener listener) override;
    void show(const std::string& placement, AdShowListener listener) override;

    // Scripted answers.
    void initComplete();
    void initFailed(const std::string& error, const std::string& message);
    void loaded(const std::string& placement);
    void loadFailed(const std::string& placement, const std::string& error, const std::string& message);
    void started(const std::string& placement);
    void clicked(const std::string& placement);
    void completed(const std::string& placement, AdCompletion state);
    void showFailed(const std::string& placement, const std::string& error, const std::string& message);

    // The panel of the running showing, or null.
    Object* panel() const { return panel_.get(); }

private:
    void post(std::function<void()> fn);
    void openpanel(const std::string& placement);
    void closepanel(const std::string& placement, AdCompletion state);

    Engine& engine_;
    AdInitListener init_;
    AdLoadListener load_;
    AdShowListener show_;
    bool initialized_ = false;
    std::set<std::string> ready_;
    ObjRef panel_;
};

}  // namespace gm
