#pragma once
// The start screen: decoration and version, the service state of the operators (maintenance,
// required version, servers and full servers, notice, news), the device ban check, the
// server buttons and the play button that hands over to the hub load.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class accounts;
class checko;
class database;
class ygettconstant;

class scenetransition : public Comp<scenetransition> {
public:
    int version = 0;                  // this build; a higher `versionz` asks for an update
    int maxs = 1;
    int ctr = 0;
    Snapshot snpz;
    std::vector<ObjRef> obs;          // server buttons; button i is server i+1, with a label
    std::vector<ObjRef> newz;
    std::vector<ObjRef> full;         // full marks, each with a label
    ObjRef testserver;
    ObjRef butz;
    // The play blocker's line, and its texts by state: "checking", "banned", "failed"
    // (the device check) and "signin" (no one signed in).
    Ref<Label> showblocker;
    std::map<std::string, std::string> blockertexts;
    Ref<Button> but;
    std::string pic;
    Ref<Label> showloading, showversion, shownews;
    Ref<Animation> notice;
    ObjRef error;
    std::vector<ObjRef> stands;
    Ref<accounts> acc;
    Ref<checko> ch;
    Ref<database> data;
    // Set when the scene is assembled: the display model (form 1) of hero kind `kind`, or
    // null when it has none.
    std::function<Object*(int kind)> standmodel;
    Ref<data1> local;
    Ref<gm::data> server;
    Ref<ygettconstant> yget;

    void start() override;

    void responcez();
    void getdata();
    void delz();
    void checkbanned();
    void finisho();
    std::string ygetz(int x) const;

    // Puts the play blocker's text for `state` (a key of blockertexts) on its line.
    void blockerstate(const std::string& state);

    // The name on server button q (1-based); empty when there is no such button.
    std::string servername(int q) const;

private:
    std::string text(int n) const;
    bool playing_ = false;            // a play is being checked or the hub load has begun
};

}  // namespace gm
