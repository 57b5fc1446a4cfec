/*
 * Answers advertising requests with made-up results. Each request is logged, its listener replaces
 * the last one of that kind, and unless scripted is set one of the answer methods is called at
 * once. These methods call nobody directly: they post a closure to the engine's loop, so the
 * caller has returned before its listener runs. The usual path is initialize, load, show, then a
 * tap on the panel, and each step relies on state left by the one before.
 */
#include "platform/testads.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {

int TestAds::count(const std::string& request) const {
    return static_cast<int>(std::count(requests.begin(), requests.end(), request));
}

void TestAds::post(std::function<void()> fn) { engine_.loop().post(std::move(fn)); }

void TestAds::initialize(const std::string& id, bool test, AdInitListener listener) {
    requests.push_back("initialize");
    gameId = id;
    testMode = test;
    init_ = std::move(listener);
    if (!scripted) initComplete();
}

void TestAds::load(const std::string& placement, AdLoadListener listener) {
    requests.push_back("load " + placement);
    load_ = std::move(listener);
    if (scripted) return;
    // initialized_ is set by the posted answer, not by initialize() itself, so a load in the same
    // call stack as initialize() still fails here.
    if (!initialized_)
        loadFailed(placement, "INITIALIZE_FAILED", "The ad service is not initialised");
    else if (nofill)
        loadFailed(placement, "NO_FILL", "No advertisement to show");
    else
        loaded(placement);
}

void TestAds::show(const std::string& placement, AdShowListener listener) {
    requests.push_back("show " + placement);
    show_ = std::move(listener);
    if (scripted) return;
    // show_ already holds the new listener, so the refusal reaches the caller who asked for the
    // second showing.
    if (panel_)
        showFailed(placement, "ALREADY_SHOWING", "An advertisement is showing");
    else if (!ready_.count(placement))
        showFailed(placement, "NOT_READY", "The placement has not loaded");
    else
        openpanel(placement);
}

void TestAds::initComplete() {
    // The listener is copied now, not when the closure runs, so a later initialize() cannot
    // redirect an answer already posted.
    post([this, l = init_] {
        initialized_ = true;
        if (l.complete) l.complete();
    });
}

void TestAds::initFailed(const std::string& error, const std::string& message) {
    post([l = init_, error, message] {
        if (l.failed) l.failed(error, message);
    });
}

void TestAds::loaded(const std::string& placement) {
    post([this, l = load_, placement] {
        // Marked ready before the listener runs, so that a listener which calls show() straight
        // away finds the placement loaded.
        ready_.insert(placement);
        if (l.loaded) l.loaded(placement);
    });
}

void TestAds::loadFailed(const std::string& placement, const std::string& error, const std::string& message) {
    post([l = load_, placement, error, message] {
        if (l.failed) l.failed(placement, error, message);
    });
}

void TestAds::started(const std::string& placement) {
    post([l = show_, placement] {
        if (l.started) l.started(placement);
    });
}

void TestAds::clicked(const std::string& placement) {
    post([l = show_, placement] {
        if (l.clicked) l.clicked(placement);
    });
}

void TestAds::completed(const std::string& placement, AdCompletion state) {
    post([l = show_, placement, state] {
        if (l.completed) l.completed(placement, state);
    });
}

void TestAds::showFailed(const std::string& placement, const std::string& error, const std::string& message) {
    post([l = show_, placement, error, message] {
        if (l.failed) l.failed(placement, error, message);
    });
}

void TestAds::openpanel(const std::string& placement) {
    Scene& scene = engine_.scene();
    Object& p = scene.create(kPanel);
    p.sortingOrder = kPanelOrder;
    p.setBlocking(true);
    p.addChild("title").add<Label>("Test advertisement");
    p.addChild("text").add<Label>("No advertising network is used: this stands in for a rewarded video.");
    auto control = [&](const char* name, const char* caption, AdCompletion state) {
        Object& b = p.addChild(name);
        b.addChild("text").add<Label>(caption);
        // placement and state are captured by value because the tap comes long after openpanel()
        // has returned.
        b.add<Button>([this, placement, state] { closepanel(placement, state); });
    };
    control("watch", "Watch to the end", AdCompletion::Completed);
    control("skip", "Skip", AdCompletion::Skipped);
    panel_ = p;
    started(placement);
}

void TestAds::closepanel(const std::string& placement, AdCompletion state) {
    // This runs inside a click on the panel's own button. fire() calls handlers from its copy of
    // the list, so placement, held by the running handler, outlives the button.
    if (panel_) engine_.scene().destroy(panel_.get());
    panel_ = nullptr;
    completed(placement, state);
}

}  // namespace gm
