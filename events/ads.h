#pragma once
// The two rewarded advertisements of the one placement: the idle advertisement (five a
// day, two more hours of idle rewards) and the events-panel advertisement (three a day,
// diamonds). Drives the ad service, pays a completed showing it asked for once, and draws
// the idle advertisement with the amounts that two idle hours bring.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class data1;
class idlebattle;
class idlestuff;
class newevents;
class Purchaser;

class ads : public Comp<ads> {
public:
    static constexpr const char* kPlacement = "Rewarded_Android";
    static constexpr int kIdleViews = 5;
    static constexpr int kNotReady = 3;   // page text

    ObjRef error;                 // the idle advertisement's message panel
    Ref<idlestuff> idles;
    int adsch = 0;                // idle advertisements left today
    ObjRef watched;               // watched mark; its first label shows text 2
    ObjRef watch;                 // watch button
    Ref<Label> showchances;
    Ref<Label> title, title2, showexp;
    Ref<data1> local;             // into[7]: the language
    std::vector<Ref<Label>> showams;   // two-hour amounts: gems, gold, experience, quartz, lava
    // What each amount row names, shown in the language of the panel's opening.
    std::vector<Ref<Label>> shownames;
    std::function<std::string(size_t)> rowname;
    Ref<database> data;
    Ref<idlebattle> idle;
    Ref<Purchaser> purch;
    ObjRef notf;
    Ref<gm::newevents> newevents;
    int saved = 0;                // 0 the idle advertisement, else the events-panel one
    bool loaded = false;          // the placement may be shown

    // Scene data.
    std::string gameid;                         // settings.json
    std::vector<std::string> english, turkish;  // page texts 0..4
    int diamonds = 0;                           // an events-panel view pays these
    int hours = 0;                              // an idle view moves the stamp back so far
    // Replaces idlestuff::Upd after an idle view when set, so tests see the stamp the
    // accrual starts from.
    Fn accrual;

    // Both watch buttons: 0 the idle advertisement, any other value the events panel's.
    void getz(int pos);
    void ShowAd();
    void LoadAd();
    void InitializeAds();
    void open();
    std::string gettext(int x) const;
    // The idle multiplier of VIP points.
    static float vipfactor(int points);

    // Service answers.
    void initcomplete();
    void initfailed(const std::string& error, const std::string& message);
    void adloaded(const std::string& placement);
    void loadfailed(const std::string& placement, const std::string& error, const std::string& message);
    void showstart(const std::string& placement);
    void showclick(const std::string& placement);
    void showcomplete(const std::string& placement, AdCompletion state);
    void showfailed(const std::string& placement, const std::string& error, const std::string& message);

    // Runs once the record has loaded (the component sits under the hub).
    void start() override;

    // A showing this component asked for and whose end has not come.
    bool showing() const { return showing_; }

private:
    void drawidle();
    void pay();
    bool viewsleft() const;
    bool showing_ = false;
};

}  // namespace gm
